"""deep_nesting.py: sources that nest far too deep must end in a message and exit code 1, not run out of stack, even
when errors do not stop the compilation.

Each kind of nesting is also compiled at a depth that programs may well reach, a thousand or as deep as routines may
nest, which must still succeed.
"""
import pathlib
import subprocess
import sys

NESTINGS = {
    "parentheses": lambda n: f"var x: Integer; begin x := {'(' * n}1{')' * n}; end.",
    "signs": lambda n: f"var x: Integer; begin x := {'-' * n}1; end.",
    "calls": lambda n: "function f(a: Integer): Integer; begin f := a end; var x: Integer;"
                       f" begin x := {'f(' * n}1{')' * n}; end.",
    "indexes": lambda n: f"var a: array[0..1] of Integer; begin a[0] := {'a[' * n}0{']' * n}; end.",
    "sums": lambda n: f"var x: Integer; begin x := {'x + ' * n}1; end.",
    "dereferences": lambda n: f"type p = ^p; var x: p; begin x := x{'^' * n}; end.",
    "blocks": lambda n: f"begin {'begin ' * n}{'end ' * n}end.",
    "loops": lambda n: f"begin {'repeat ' * n}{'until True; ' * n}end.",
    "withs": lambda n: f"type r = record a: Integer end; var v: r; begin {'with v do ' * n}a := 1; end.",
    "records": lambda n: f"type t = {'record a: ' * n}Integer;{' end;' * n} begin end.",
    "constants": lambda n: f"const c = {'(' * n}1{')' * n}; d: Integer = {'(' * n}2{')' * n}; begin end.",
    "routines": lambda n: f"{'procedure p; ' * n}{'begin end; ' * n}begin end.",
}

failures = 0
for name, source in NESTINGS.items():
    for depth, code, text in ((20 if name == "routines" else 1000, 0, ""), (200_000, 1, "Fatal: No memory left")):
        path = pathlib.Path(f"{name}{depth}.pp")
        path.write_text(f"program {name}; {source(depth)}\n")
        result = subprocess.run(["kvrarm", "-Tlinux", "-s", "-Se1000000", path.name], capture_output=True,
                                encoding="latin-1", timeout=300)
        if result.returncode != code or text not in result.stdout:
            print(f"{path}: exit code {result.returncode}\n{result.stdout[-2000:]}{result.stderr[-2000:]}")
            failures += 1
print(f"{failures} failures")
sys.exit(failures > 0)
