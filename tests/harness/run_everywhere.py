"""Compiles a program in every way that can change its code, runs it, and checks each output with FileCheck.

    %run-everywhere PROGRAM [--check FILE] [--exit CODE] [--skip WAY,...] [--only WAY,...] [compiler options]

The CHECK lines come from the program unless --check names another file. They see standard output followed by standard
error, which all the ways must also agree on, addresses aside. --skip and --only take beginnings of the names below.
A program too large for the GameBoy Advance, or that needs files, is not run on the Nintendo DS either.
"""
import argparse
import pathlib
import re
import subprocess
import sys

# name: compiler options, the image's extension, the emulator
WAYS = {
    "linux": ("-Tlinux", "", "qemu-arm"),
    "linux-O1": ("-Tlinux -O1", "", "qemu-arm"),
    "linux-O2": ("-Tlinux -O2", "", "qemu-arm"),
    "linux-fpa": ("-Tlinux -CfFPA", "", "qemu-arm"),
    "linux-fpa-O2": ("-Tlinux -CfFPA -O2", "", "qemu-arm"),
    "linux-stabs": ("-Tlinux -gs", "", "qemu-arm"),
    "linux-dwarf2": ("-Tlinux -gw -O2", "", "qemu-arm"),
    "linux-dwarf3": ("-Tlinux -gw3", "", "qemu-arm"),
    "gba": ("-Tgba", ".gba", "run-gba"),
    "gba-O2": ("-Tgba -O2", ".gba", "run-gba"),
    "nds-O2": ("-Tnds -O2", ".nds", "run-nds"),
    "wince": ("", ".exe", "run-wince"),
    "wince-internal": ("-Apecoffwince -O2", ".exe", "run-wince"),
}


def run(command, **options):
    return subprocess.run(command, capture_output=True, encoding="latin-1", timeout=300, **options)


def output_of(way, program, options, exit_code):
    way_options, extension, emulator = WAYS[way]
    folder = pathlib.Path(way)
    folder.mkdir(exist_ok=True)
    command = ["kvrarm", *way_options.split(), f"-FE{folder}", *options, str(program)]
    compiled = run(command)
    if compiled.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{compiled.stdout}{compiled.stderr}")
    ran = run([emulator, f"./{program.stem}{extension}"], cwd=folder, stdin=subprocess.DEVNULL)
    if ran.returncode != exit_code:
        sys.exit(f"{way}: exit code {ran.returncode}, not {exit_code}:\n{ran.stdout}{ran.stderr}")
    return re.sub(r"(?<= at \$)[0-9A-F]{8}", "address", ran.stdout + ran.stderr)


def main():
    parser = argparse.ArgumentParser(allow_abbrev=False, add_help=False)
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("--check")
    parser.add_argument("--exit", type=int, default=0)
    parser.add_argument("--skip", type=lambda ways: tuple(ways.split(",")), default=())
    parser.add_argument("--only", type=lambda ways: tuple(ways.split(",")), default="")
    arguments, options = parser.parse_known_args()

    if "gba" in arguments.skip:
        arguments.skip += ("nds",)
    ways = [way for way in WAYS if way.startswith(arguments.only) and not way.startswith(arguments.skip)]
    expected = output_of(ways[0], arguments.program, options, arguments.exit)
    checked = run(["FileCheck", arguments.check or arguments.program], input=expected)
    if checked.returncode != 0:
        sys.exit(f"{ways[0]}:\n{checked.stderr}")
    for way in ways[1:]:
        output = output_of(way, arguments.program, options, arguments.exit)
        for number, (line, wanted) in enumerate(zip(output.splitlines() + [None], expected.splitlines() + [None]), 1):
            if line != wanted:
                sys.exit(f"line {number} of the output differs\n  {ways[0]}: {wanted!r}\n  {way}: {line!r}")


main()
