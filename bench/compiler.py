"""Measures kvrarm and the code that it makes side by side with GCC for ARM. Works in the current folder.

A shared machine's load moves every time by a good part of itself, and moves it differently from minute to minute. So
what is compared is timed in the same rounds, each command once per round and in turn, and each keeps its best
processor time (children included). The ratios of such bests hold far better than any one time does. Counted
instructions (valgrind, when it is there) are not disturbed by load at all.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests/stress"))
import random_program  # noqa: E402

KVRARM = [sys.argv[1], "-Tlinux"]
GCC = ["arm-linux-gnueabi-gcc", "-w"]
AS = ["arm-linux-gnueabi-as"]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
UNITS = 25
# An instruction in the text starts a line with a tab and its lower-case mnemonic; directives start with a dot.
INSTRUCTION_LINE = re.compile(rb"^\t[a-z]", re.M)


# A process starts with the peak memory of the one that made it, so a command started from here would never seem to
# need less than this script holds. GNU time starts it from a process of a few megabytes, and tells its peak.
PEAK_FILE = pathlib.Path("peak.txt")
PEAK_PROBE = ["time", "-f", "%M", "-o", str(PEAK_FILE)]


def run_once(command):
    """Processor time in seconds, children included, and peak resident memory in bytes."""
    process = subprocess.Popen([*PEAK_PROBE, *command], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(command)} failed")
    return usage.ru_utime + usage.ru_stime, int(PEAK_FILE.read_text().split()[-1]) * 1024


def best_of_rounds(commands, rounds=ROUNDS):
    """Each named command run once per round, in turn; the best time and the least peak memory of each."""
    best = {name: (float("inf"), float("inf")) for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            time, peak = run_once(command)
            best[name] = (min(best[name][0], time), min(best[name][1], peak))
    return best


def counted_instructions(command):
    """What valgrind counts the command to execute, or None without valgrind."""
    if not shutil.which("valgrind"):
        return None
    result = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                             *command], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"I\s+refs:\s+([\d,]+)", result.stderr)[1].replace(",", ""))


def instructions_in(text_file):
    return len(INSTRUCTION_LINE.findall(pathlib.Path(text_file).read_bytes()))


def write_program(name, routines, statements):
    program = random_program.generate_plain(routines, statements)
    pathlib.Path(f"{name}.pp").write_text(program.pascal)
    pathlib.Path(f"{name}.c").write_text(program.c)
    return program.pascal


def write_units(folder, program, count):
    """The routines of a program cut into `count` units of equal share, each using the units that it calls into,
    and a main program that uses them all. The first unit also holds the program's variables."""
    head, *routines = re.split(r"(?=^function r\d+\()", program.split("begin\nend.\n")[0], flags=re.M)
    variables = head.split("\n", 1)[1]
    share = -(-len(routines) // count)
    unit_of = lambda index: index // share  # noqa: E731
    folder.mkdir(exist_ok=True)
    for unit in range(count):
        mine = routines[unit * share:(unit + 1) * share]
        called = {unit_of(int(index)) for text in mine for index in re.findall(r"\br(\d+)\(", text)}
        uses = sorted(({0} | called) - {unit})
        headers = "".join(text.split("\n", 1)[0] + "\n" for text in mine)
        (folder / f"u{unit}.pp").write_text(
            f"unit u{unit};\n{{$mode objvlt}}\ninterface\n" + (f"uses {', '.join(f'u{u}' for u in uses)};\n" if uses else "")
            + (variables if unit == 0 else "") + headers + "implementation\n" + "".join(mine) + "end.\n")
    (folder / "main.pp").write_text(f"uses {', '.join(f'u{unit}' for unit in range(count))};\nbegin\nend.\n")
    return folder / "main.pp"


def report(measure, first, second, unit, goal, second_unit=None, ratio_unit=""):
    """One line: the two figures, their ratio and what the ratio should be."""
    print(f"  {measure:<44}{first:9.3f} {unit:<2} / {second:8.3f} {second_unit or unit:<2} = {first / second:6.2f} "
          f"{ratio_unit:<2}{goal}", flush=True)


def compile_speed():
    size = len(write_program("dense", 600, 40))
    write_program("denser", 2400, 40)
    main_of_units = write_units(pathlib.Path("units"), pathlib.Path("dense.pp").read_text(), UNITS)
    write_program("long", 1, 2500)
    write_program("longer", 1, 5000)
    pathlib.Path("line.pp").write_text("begin WriteLn('Hello') end.\n")
    pathlib.Path("line.c").write_text('int main(void) { puts("Hello"); }\n')

    print(f"From {size / 1e6:.1f} MB of source to assembler text, best of {ROUNDS} rounds, interleaved "
          f"(load average {os.getloadavg()[0]:.1f} at the start)")
    kvrarm = {level: [*KVRARM, "-s", level] for level in ("-O-", "-O2")}
    subprocess.run(kvrarm["-O-"] + ["dense.pp"], check=True, stdout=subprocess.DEVNULL)
    pathlib.Path("dense.s").rename("ours.s")
    commands = {"as": [*AS, "-o", "ours.o", "ours.s"]}
    for level, gcc_level in ("-O-", "-O0"), ("-O2", "-O2"):
        commands |= {f"gcc {gcc_level}": [*GCC, "-S", gcc_level, "dense.c"],
                     f"dense {level}": kvrarm[level] + ["dense.pp"],
                     f"denser {level}": kvrarm[level] + ["denser.pp"],
                     f"units {level}": kvrarm[level] + ["-B", "-FUunits", str(main_of_units)]}
    best = best_of_rounds(commands)
    time = {name: seconds for name, (seconds, _) in best.items()}
    peak = {name: peak for name, (_, peak) in best.items()}

    report("-O-: gcc -O0 / kvrarm", time["gcc -O0"], time["dense -O-"], "s", "at least 12")
    report("-O-: as on kvrarm's text / kvrarm", time["as"], time["dense -O-"], "s", "at least 1")
    report("-O2: gcc -O2 / kvrarm -O2", time["gcc -O2"], time["dense -O2"], "s", "at least 50")
    for level in "-O-", "-O2":
        for program in "dense", "denser":
            subprocess.run(kvrarm[level] + [f"{program}.pp"], check=True, stdout=subprocess.DEVNULL)
        added = instructions_in("denser.s") - instructions_in("dense.s")
        grown = peak[f"denser {level}"] - peak[f"dense {level}"]
        report(f"{level}: peak memory per added instruction", grown / 1e6, added / 1e6, "MB", "at most 200",
               "M", "B")
    for level in "-O-", "-O2":
        report(f"{level}: four times the routines, in time", time[f"denser {level}"], time[f"dense {level}"], "s",
               "at most 4.1")
        counts = [counted_instructions(kvrarm[level] + [f"{program}.pp"]) for program in ("denser", "dense")]
        if None in counts:
            print(f"  {level}: four times the routines, counted: no valgrind here")
        else:
            report(f"{level}: four times the routines, counted", counts[0] / 1e9, counts[1] / 1e9, "G", "at most 4.1")
    for level in "-O-", "-O2":
        report(f"{level}: {UNITS} units with -B / one file", time[f"units {level}"], time[f"dense {level}"], "s",
               "at most 1.0")

    # These take a twentieth of a second, so they need more rounds to see past the noise.
    extra = best_of_rounds({"longer": kvrarm["-O-"] + ["longer.pp"], "long": kvrarm["-O-"] + ["long.pp"],
                            "line": [*KVRARM, "line.pp"], "gcc line": [*GCC, "line.c"]}, 3 * ROUNDS)
    report("-O-: 5,000 statements / 2,500", extra["longer"][0], extra["long"][0], "s", "at most 2.5")
    report("peak memory: kvrarm / gcc -O0", peak["dense -O-"] / 1e6, peak["gcc -O0"] / 1e6, "MB", "at most 1")
    report("one line, linked: kvrarm / gcc", extra["line"][0], extra["gcc line"][0], "s", "at most 1")


def code_size(object_file):
    sections = [line.split() for line in subprocess.getoutput(f"arm-linux-gnueabi-size -A {object_file}").splitlines()]
    return sum(int(section[1]) for section in sections if section and section[0].startswith(".text"))


def code_quality():
    print(f"\nGenerated code under qemu-arm{'kvrarm -O2':>21}{'gcc -O0':>20}{'gcc -O2':>20}")
    for source in sorted((HERE / "kernels").glob("*.pp")):
        name, twin = source.stem, source.with_suffix(".c")
        builds = [[[*KVRARM, "-O2", "-FE.", str(source)]]] + [
            [[*GCC, level, "-c", str(twin)], [*GCC, "-static", f"{name}.o", "-o", name]] for level in ("-O0", "-O2")]
        cells, outputs = "", set()
        for build in builds:
            for command in build:
                subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            outputs.add(subprocess.check_output(["qemu-arm", name]))
            seconds = best_of_rounds({name: ["qemu-arm", name]}, 3)[name][0]
            cells += f"{seconds:10.3f} s{code_size(f'{name}.o'):6} B"
        if len(outputs) != 1:
            sys.exit(f"{name}: the programs disagree")
        print(f"  {name:<28}{cells}", flush=True)


if __name__ == "__main__":
    compile_speed()
    code_quality()
