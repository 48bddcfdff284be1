"""differential.py FIRST_SEED COUNT [JOBS]: compares random programs with their C twins, built by the host's compiler.

Each program is run unoptimised and at three levels; every tenth also with the optional optimisations, every twentieth
on the GameBoy Advance. A program that disagrees is left in the current folder. kvrarm and run-gba must be on PATH.
"""
import pathlib
import shutil
import subprocess

import random_program
import seeds


def ways(seed):
    yield from (f"-Tlinux {level}" for level in ("-O-", "-O1", "-O2", "-O3"))
    if seed % 10 == 0:
        yield from ("-Tlinux -O2 -OoCSE", "-Tlinux -O2 -OoLOOPUNROLL")
    if seed % 20 == 0:
        yield from ("-Tgba -O-", "-Tgba -O2")


def output(folder, *commands):
    for command in commands:
        try:
            result = subprocess.run(command.split(), cwd=folder, capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            return f"{command}: no end"
        if result.returncode != 0:
            return f"{command}: exit code {result.returncode}: {(result.stdout + result.stderr)[-300:]}"
    return result.stdout


def disagreement(seed):
    folder = pathlib.Path(f"seed{seed}")
    folder.mkdir(exist_ok=True)
    program = random_program.generate(seed)
    (folder / "test.pp").write_text(program.pascal)
    (folder / "twin.c").write_text(program.c)
    expected = output(folder, "gcc -w -o twin twin.c", "./twin")
    for way in ways(seed):
        actual = output(folder, f"kvrarm {way} test.pp", "run-gba test.gba" if "gba" in way else "qemu-arm test")
        if actual != expected:
            return f"{folder} {way}: {actual if ':' in actual else 'wrong output'}"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(disagreement, "programs", "disagreements")
