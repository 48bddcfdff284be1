"""Measures kvrarm and the code that it makes side by side with GCC for ARM. Works in the current folder."""
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests/stress"))
import random_program  # noqa: E402

KVRARM = f"{sys.argv[1]} -Tlinux"
GCC = "arm-linux-gnueabi-gcc -w"


def seconds(command, runs=3):
    """The processor time of the best run, children included."""
    def once():
        process = subprocess.Popen(command.split(), stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        if status != 0:
            sys.exit(f"{command} failed")
        return usage.ru_utime + usage.ru_stime
    return min(once() for _ in range(runs))


def peak_megabytes(command):
    subprocess.run(["/usr/bin/time", "-f%M", "-opeak", *command.split()], stdout=subprocess.DEVNULL, check=True)
    return int(pathlib.Path("peak").read_text()) / 1024


def write_program(name, routines, statements):
    program = random_program.generate_plain(routines, statements)
    pathlib.Path(f"{name}.pp").write_text(program.pascal)
    pathlib.Path(f"{name}.c").write_text(program.c)
    return len(program.pascal)


def report(measure, first, second, unit, goal):
    print(f"  {measure:<44}{first:8.3f} / {second:7.3f} {unit:<3}= {first / second:6.2f}   {goal}", flush=True)


def compile_speed():
    size = write_program("dense", 600, 40)
    write_program("denser", 2400, 40)
    write_program("long", 1, 2500)
    write_program("longer", 1, 5000)
    pathlib.Path("line.pp").write_text("begin WriteLn('Hello') end.\n")
    pathlib.Path("line.c").write_text('int main(void) { puts("Hello"); }\n')

    print(f"From {size / 1e6:.1f} MB of source to assembler text")
    for level, goal in ("-O0", 5), ("-O2", 15):
        ours = f"{KVRARM} -s {level.replace('0', '-')}"
        dense = seconds(f"{ours} dense.pp")
        report(f"{level}: gcc / kvrarm", seconds(f"{GCC} -S {level} dense.c", 1), dense, "s", f"at least {goal}")
        report(f"{level}: four times the routines", seconds(f"{ours} denser.pp"), dense, "s", "at most 4.6")
        # These two take a twentieth of a second, so they need more runs to see past the noise.
        report(f"{level}: 5,000 statements / 2,500", seconds(f"{ours} longer.pp", 9), seconds(f"{ours} long.pp", 9),
               "s", "at most 2.5")
    report("peak memory: kvrarm / gcc -O0", peak_megabytes(f"{KVRARM} -s dense.pp"),
           peak_megabytes(f"{GCC} -S -O0 dense.c"), "MB", "at most 1")
    report("one line, linked: kvrarm / gcc", seconds(f"{KVRARM} line.pp", 10), seconds(f"{GCC} line.c", 10), "s",
           "at most 1")


def code_size(object_file):
    sections = [line.split() for line in subprocess.getoutput(f"arm-linux-gnueabi-size -A {object_file}").splitlines()]
    return sum(int(section[1]) for section in sections if section and section[0].startswith(".text"))


def code_quality():
    print(f"\nGenerated code under qemu-arm{'kvrarm -O2':>21}{'gcc -O0':>20}{'gcc -O2':>20}")
    for source in sorted((HERE / "kernels").glob("*.pp")):
        name, twin = source.stem, source.with_suffix(".c")
        builds = [[f"{KVRARM} -O2 -FE. {source}"]] + [
            [f"{GCC} {level} -c {twin}", f"{GCC} -static {name}.o -o {name}"] for level in ("-O0", "-O2")]
        cells, outputs = "", set()
        for build in builds:
            for command in build:
                subprocess.run(command.split(), check=True, stdout=subprocess.DEVNULL)
            outputs.add(subprocess.check_output(["qemu-arm", name]))
            cells += f"{seconds(f'qemu-arm {name}'):10.3f} s{code_size(f'{name}.o'):6} B"
        if len(outputs) != 1:
            sys.exit(f"{name}: the programs disagree")
        print(f"  {name:<28}{cells}", flush=True)


compile_speed()
code_quality()
