"""math_accuracy.py SEED COUNT [JOBS]: measures Sin, Cos, ArcTan, Exp and Ln against the host's C library.

Half of the COUNT arguments are random bit patterns, so that they cover the whole range of Double evenly by exponent;
the other half have exponents from -60 to 12, where the functions' values change most. Ln is given the magnitude.
Each way of WAYS, JOBS at a time, compiles programs that hold the arguments as bit patterns, runs them, and has every
result compared with the C library's: a result is wrong when it is more than one unit in the last place away from it,
or when it is a zero of the other sign. The table gives, for each function and way, the wrong results and the largest
error in units in the last place; the worst arguments follow. Exits with 1 when a result is wrong.
kvrarm, qemu-arm, run-gba and run-wince must be on PATH.
"""
import concurrent.futures
import ctypes
import math
import pathlib
import random
import struct
import subprocess
import sys
import tempfile

FUNCTIONS = ["sin", "cos", "atan", "exp", "log"]
PASCAL_CALLS = ["Sin(X)", "Cos(X)", "ArcTan(X)", "Exp(X)", "Ln(Abs(X))"]
# name: compiler options, the image's extension, the emulator. WinCE and the GameBoy Advance have no FPA, and there
# -CfFPA gives emulated floating point.
WAYS = {
    "linux": ("-Tlinux -O2", "", "qemu-arm"),
    "linux-fpa": ("-Tlinux -O2 -CfFPA", "", "qemu-arm"),
    "gba": ("-Tgba -O2", ".gba", "run-gba"),
    "gba-fpa": ("-Tgba -O2 -CfFPA", ".gba", "run-gba"),
    "wince": ("-Twince -O2", ".exe", "run-wince"),
    "wince-fpa": ("-Twince -O2 -CfFPA", ".exe", "run-wince"),
}
# Arguments in one program; more would not fit in the GameBoy Advance's memory with room to spare.
BATCH = 2000

PROGRAM = """program measure;
{{$mode objvlt}}
{{ Computes each function of each argument and prints the bit patterns of the results. }}
const
  Arguments: array[0..{last}] of QWord = (
{arguments});

{{ FPA holds the two words of a Double the other way round. }}
function Swapped(Bits: QWord): QWord;
begin
{{$ifdef VLT_DOUBLE_HILO_SWAPPED}}
  Result := Bits shl 32 or Bits shr 32;
{{$else}}
  Result := Bits;
{{$endif}}
end;

var
  X, Y: Double;
  XBits: QWord absolute X;
  YBits: QWord absolute Y;
  I: LongInt;
begin
  for I := 0 to {last} do
  begin
    XBits := Swapped(Arguments[I]);
{calls}
  end;
end.
"""

libm = ctypes.CDLL("libm.so.6")
for name in FUNCTIONS:
    getattr(libm, name).restype = ctypes.c_double
    getattr(libm, name).argtypes = [ctypes.c_double]


def double_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def random_arguments(count, seed):
    generator = random.Random(seed)
    arguments = []
    for index in range(count):
        if index % 2 == 0:
            exponent = generator.randrange(0, 2047)  # every finite exponent, subnormals included
        else:
            exponent = 1023 + generator.randint(-60, 12)
        arguments.append(generator.getrandbits(1) << 63 | exponent << 52 | generator.getrandbits(52))
    return arguments


def wanted(function, x):
    return getattr(libm, function)(abs(x) if function == "log" else x)


def error_in_ulps(got, want):
    """Zero for the same value, infinity for a NaN, an infinity or a zero where the other is something else."""
    if math.isnan(got) or math.isnan(want):
        return 0.0 if math.isnan(got) and math.isnan(want) else math.inf
    if got == want:
        return 0.0 if got != 0 or math.copysign(1, got) == math.copysign(1, want) else math.inf
    if math.isinf(got) or math.isinf(want):
        return math.inf
    return abs(got - want) / math.ulp(want)


def results_of(way, arguments, folder):
    options, extension, emulator = WAYS[way]
    source = folder / "measure.pp"
    calls = "\n".join(f"    Y := {call}; WriteLn(Swapped(YBits));" for call in PASCAL_CALLS)
    listed = ",\n".join(f"    {bits}" for bits in arguments)
    source.write_text(PROGRAM.format(last=len(arguments) - 1, arguments=listed, calls=calls))
    subprocess.run(["kvrarm", *options.split(), "measure.pp"], cwd=folder, check=True, capture_output=True)
    ran = subprocess.run([emulator, f"./measure{extension}"], cwd=folder, check=True, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, timeout=1800)
    lines = ran.stdout.split()
    if len(lines) != len(arguments) * len(FUNCTIONS):
        sys.exit(f"{way}: {len(lines)} results for {len(arguments)} arguments:\n{ran.stdout[-500:]}{ran.stderr}")
    return [double_of(int(line)) for line in lines]


def measure(way, arguments, folder):
    """Gives, for each function, the number of wrong results and the errors with their arguments."""
    wrong = {name: 0 for name in FUNCTIONS}
    errors = {name: [] for name in FUNCTIONS}
    for start in range(0, len(arguments), BATCH):
        batch = arguments[start:start + BATCH]
        results = iter(results_of(way, batch, folder))
        for bits in batch:
            x = double_of(bits)
            for name in FUNCTIONS:
                got = next(results)
                error = error_in_ulps(got, wanted(name, x))
                wrong[name] += error > 1
                errors[name].append((error, x, got))
    return wrong, errors


def measure_in_own_folder(way, arguments):
    with tempfile.TemporaryDirectory() as folder:
        return measure(way, arguments, pathlib.Path(folder))


def main():
    seed, count, jobs = (int(word) for word in (sys.argv + ["1"])[1:4])
    arguments = random_arguments(count, seed)
    failures = []
    print(f"{'way':<10}" + "".join(f"{name:>18}" for name in FUNCTIONS))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        measured = pool.map(measure_in_own_folder, WAYS, [arguments] * len(WAYS))
        for way, (wrong, errors) in zip(WAYS, measured):
            cells = []
            for name in FUNCTIONS:
                error, x, got = max(errors[name])
                cells.append(f"{wrong[name]:>6} {error:>6.3g} ulp")
                if wrong[name]:
                    failures.append(f"{way} {name}({x!r}) = {got!r}, C: {wanted(name, x)!r}, {error:.3g} ulp")
            print(f"{way:<10}" + "".join(f"{cell:>18}" for cell in cells), flush=True)
    print("\n".join(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
