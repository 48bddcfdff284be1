"""Random signatures called across the border between Pascal and C, both ways, which must agree on every value.

    c_calls.py FIRST_SEED COUNT [JOBS]          runs COUNT programs of ten signatures each, in every way below,
                                                and leaves the sources of those that fail in c_calls-SEED-WAY
    c_calls.py --write SEED [--fpa] FOLDER       writes one program (calls.pp, cside.c) into FOLDER

Each signature is a C function that Pascal calls through cdecl and a Pascal cdecl routine that C calls, with the same
parameters and result: integers of 8 to 64 bits, floats, doubles, pointers and records of them, small and large, up
to twelve arguments. The callee compares every argument with the value the caller gave and reports the arguments
that differ; the caller compares the result. Floating-point values are compared by their bits on the C side, so that
the C object needs no run-time library. The program prints a line for each signature that disagrees, then "done".

Where the floating-point unit keeps doubles in its own word order in memory, C cannot share a record that holds one,
so the records of the FPA program hold no double.
"""
import argparse
import collections
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import seeds  # noqa: E402

Scalar = collections.namedtuple("Scalar", "pascal c kind bits signed")
SCALARS = [Scalar("ShortInt", "signed char", "int", 8, True), Scalar("Byte", "unsigned char", "int", 8, False),
           Scalar("SmallInt", "short", "int", 16, True), Scalar("Word", "unsigned short", "int", 16, False),
           Scalar("LongInt", "int", "int", 32, True), Scalar("LongWord", "unsigned", "int", 32, False),
           Scalar("Int64", "long long", "int", 64, True), Scalar("QWord", "unsigned long long", "int", 64, False),
           Scalar("Single", "float", "float", 32, True), Scalar("Double", "double", "float", 64, True),
           Scalar("Pointer", "void*", "pointer", 32, False)]
SMALL = [scalar for scalar in SCALARS if scalar.kind == "int" and scalar.bits <= 16]
Record = collections.namedtuple("Record", "name fields")  # fields: list of Scalar
SIGNATURES_PER_PROGRAM = 10

# name: compiler options, the C compiler's options, the image's extension, the emulator
WAYS = {
    "linux": ("-Tlinux", [], "", "qemu-arm"),
    "linux-O2": ("-Tlinux -O2", [], "", "qemu-arm"),
    "linux-fpa": ("-Tlinux -CfFPA", [], "", "qemu-arm"),
    "linux-fpa-O2": ("-Tlinux -CfFPA -O2", [], "", "qemu-arm"),
    "gba": ("-Tgba", ["-march=armv4t"], ".gba", "run-gba"),
    "gba-O2": ("-Tgba -O2", ["-march=armv4t"], ".gba", "run-gba"),
    "nds": ("-Tnds", ["-march=armv5te"], ".nds", "run-nds"),
    "nds-O2": ("-Tnds -O2", ["-march=armv5te"], ".nds", "run-nds"),
}
C_OPTIONS = ["-O1", "-marm", "-fno-pic", "-ffreestanding", "-fno-builtin", "-c"]


def random_value(scalar):
    if scalar.kind == "float":
        return random.choice([-1, 1]) * random.randint(1, 4000) / 2 ** random.randint(0, 7)
    if scalar.kind == "pointer":
        return random.randrange(4, 2**32, 4)
    low, high = (-2**(scalar.bits - 1), 2**(scalar.bits - 1) - 1) if scalar.signed else (0, 2**scalar.bits - 1)
    return random.choice([low, high, random.randint(low, high), random.randint(-3, 3) % (high + 1)])


def pascal_literal(scalar, value):
    if scalar.kind == "float":
        return repr(value)
    if scalar.kind == "pointer":
        return f"Pointer({value})"
    return f"{scalar.pascal}({value})"


def c_literal(scalar, value):
    if scalar.kind == "float":
        return repr(value) + ("f" if scalar.bits == 32 else "")
    if scalar.kind == "pointer":
        return f"(void*){value}u"
    if scalar.bits == 64:
        return f"({scalar.c}){value % 2**64}ull"
    return f"({scalar.c}){value}"


def c_differs(scalar, code, value):
    """A C condition that holds when the value at code is not value, which compares floats by their bits."""
    if scalar.kind != "float":
        return f"{code} != {c_literal(scalar, value)}"
    if scalar.bits == 32:
        return f"bits32({code}) != {struct.unpack('<I', struct.pack('<f', value))[0]}u"
    return f"bits64({code}) != {struct.unpack('<Q', struct.pack('<d', value))[0]}ull"


class Program:
    def __init__(self, fpa):
        self.fpa = fpa
        self.records = []
        self.pascal_types, self.pascal_routines, self.pascal_body = [], [], []
        self.c_types, self.c_functions = [], []

    def random_record(self):
        kinds = [scalar for scalar in SCALARS if not (self.fpa and scalar.pascal == "Double")]
        fields = random.choices(SMALL if random.random() < 0.4 else kinds, k=random.randint(1, 5))
        record = Record(f"TRec{len(self.records)}", fields)
        self.records.append(record)
        self.pascal_types.append(f"  {record.name} = record " +
                                 " ".join(f"f{i}: {field.pascal};" for i, field in enumerate(fields)) + " end;")
        self.c_types.append(f"typedef struct {{ " + " ".join(f"{field.c} f{i};" for i, field in enumerate(fields)) +
                            f" }} {record.name};")
        return record

    def random_type(self):
        if random.random() < 0.25:
            return random.choice(self.records) if self.records and random.random() < 0.5 else self.random_record()
        return random.choice(SCALARS)

    def pascal_value(self, type, value):
        """An expression of the value, and the declarations that it needs."""
        if isinstance(type, Record):
            fields = "; ".join(f"f{i}: {pascal_literal(field, item)}" for i, (field, item) in
                               enumerate(zip(type.fields, value)))
            return f"({fields})"
        return pascal_literal(type, value)

    def c_value(self, type, value):
        if isinstance(type, Record):
            return f"(({type.name}){{" + ", ".join(c_literal(f, v) for f, v in zip(type.fields, value)) + "})"
        return c_literal(type, value)

    def pascal_differs(self, type, code, value):
        if isinstance(type, Record):
            return " or ".join(f"({code}.f{i} <> {pascal_literal(f, v)})" for i, (f, v) in
                               enumerate(zip(type.fields, value)))
        return f"({code} <> {pascal_literal(type, value)})"

    def c_differs_of(self, type, code, value):
        if isinstance(type, Record):
            return " || ".join(f"({c_differs(f, f'{code}.f{i}', v)})" for i, (f, v) in
                               enumerate(zip(type.fields, value)))
        return c_differs(type, code, value)

    def random_of(self, type):
        return [random_value(field) for field in type.fields] if isinstance(type, Record) else random_value(type)

    def add_signature(self, number):
        parameters = [self.random_type() for _ in range(random.randint(0, 12))]
        result = None if random.random() < 0.1 else self.random_type()
        arguments = [self.random_of(type) for type in parameters]
        returned = self.random_of(result) if result else None
        self.add_pascal_to_c(number, parameters, arguments, result, returned)
        self.add_c_to_pascal(number, parameters, arguments, result, returned)

    @staticmethod
    def type_name(type, language):
        return type.name if isinstance(type, Record) else getattr(type, language)

    def pascal_header(self, name, parameters, result):
        formal = "; ".join(f"a{i}: {self.type_name(t, 'pascal')}" for i, t in enumerate(parameters))
        formal = f"({formal})" if parameters else ""
        if result is None:
            return f"procedure {name}{formal}; cdecl"
        return f"function {name}{formal}: {self.type_name(result, 'pascal')}; cdecl"

    def c_header(self, name, parameters, result):
        formal = ", ".join(f"{self.type_name(t, 'c')} a{i}" for i, t in enumerate(parameters)) or "void"
        return f"{self.type_name(result, 'c') if result else 'void'} {name}({formal})"

    def add_pascal_to_c(self, number, parameters, arguments, result, returned):
        """Pascal calls the C function f_N, which checks its arguments and returns a known value."""
        name = f"f_{number}"
        checks = [f"  if ({self.c_differs_of(t, f'a{i}', v)}) bad |= 1u << {i};"
                  for i, (t, v) in enumerate(zip(parameters, arguments))]
        ending = [f"  return {self.c_value(result, returned)};"] if result else []
        self.c_functions += [self.c_header(name, parameters, result) + " {", *checks, *ending, "}"]

        self.pascal_routines.append(f"{self.pascal_header(name, parameters, result)}; external;")
        locals, actual = [], []
        for i, (type, value) in enumerate(zip(parameters, arguments)):
            if isinstance(type, Record) or random.random() < 0.4:  # from memory, else a constant
                locals.append(f"v{i}: {self.type_name(type, 'pascal')} = {self.pascal_value(type, value)};")
                actual.append(f"v{i}")
            else:
                actual.append(self.pascal_value(type, value))
        call = f"{name}({', '.join(actual)})" if actual else name
        lines = [f"procedure Call{number};"]
        if locals:
            lines += ["const", *(f"  {line}" for line in locals)]
        if result:
            lines += [f"var r: {self.type_name(result, 'pascal')};", "begin", f"  r := {call};",
                      f"  Report({number}, 'C', TakeBad, {self.pascal_differs(result, 'r', returned)});", "end;"]
        else:
            lines += ["begin", f"  {call};", f"  Report({number}, 'C', TakeBad, False);", "end;"]
        self.pascal_routines += lines
        self.pascal_body.append(f"  Call{number};")

    def add_c_to_pascal(self, number, parameters, arguments, result, returned):
        """C's d_N calls the Pascal routine g_N, which checks its arguments and returns a known value."""
        name = f"g_{number}"
        lines = [f"{self.pascal_header(name, parameters, result)}; public name '{name}';", "begin"]
        lines += [f"  if {self.pascal_differs(t, f'a{i}', v)} then Bad := Bad or (1 shl {i});"
                  for i, (t, v) in enumerate(zip(parameters, arguments))]
        if result:
            lines.append(f"  Result := {self.pascal_value(result, returned)};" if not isinstance(result, Record)
                         else "  " + " ".join(f"Result.f{i} := {pascal_literal(f, v)};"
                                              for i, (f, v) in enumerate(zip(result.fields, returned))))
        lines.append("end;")
        self.pascal_routines += lines
        self.pascal_routines.append(f"function d_{number}: LongInt; cdecl; external;")
        self.pascal_body.append(f"  Report({number}, 'Pascal', TakeBad, d_{number} <> 0);")

        self.c_functions.append(f"{self.c_header(name, parameters, result)};")
        call = f"{name}({', '.join(self.c_value(t, v) for t, v in zip(parameters, arguments))})"
        if result:
            self.c_functions += [f"int d_{number}(void) {{", f"  {self.type_name(result, 'c')} r = {call};",
                                 f"  return {self.c_differs_of(result, 'r', returned)};", "}"]
        else:
            self.c_functions += [f"int d_{number}(void) {{ {call}; return 0; }}"]

    def pascal_text(self):
        types = ["type", *self.pascal_types] if self.pascal_types else []
        return "\n".join(["{$mode objvlt}{$packrecords c}{$R-,Q-}", "program calls;", "{$L cside.o}", *types,
                          "var Bad: LongWord;",
                          "function CBad: LongWord; cdecl; external name 'take_bad';",
                          "function TakeBad: LongWord;",
                          "begin Result := Bad or CBad; Bad := 0 end;",
                          "procedure Report(Number: LongInt; Callee: string; Arguments: LongWord; Wrong: Boolean);",
                          "begin",
                          "  if Arguments <> 0 then WriteLn(Number, ' to ', Callee, ': arguments ', Arguments);",
                          "  if Wrong then WriteLn(Number, ' to ', Callee, ': result');",
                          "end;",
                          *self.pascal_routines, "begin", *self.pascal_body, "  WriteLn('done');", "end.", ""])

    def c_text(self):
        return "\n".join(["void* memcpy(void* to, const void* from, unsigned size)",
                          "{ char* t = to; const char* f = from; while (size--) *t++ = *f++; return to; }",
                          "static unsigned bad;",
                          "unsigned take_bad(void) { unsigned b = bad; bad = 0; return b; }",
                          "static unsigned bits32(float f) { union { float f; unsigned u; } x; x.f = f; return x.u; }",
                          "static unsigned long long bits64(double d)",
                          "{ union { double d; unsigned long long u; } x; x.d = d; return x.u; }",
                          *self.c_types, *self.c_functions, ""])


def generate(seed, fpa):
    random.seed(seed * 2 + fpa)
    program = Program(fpa)
    for number in range(SIGNATURES_PER_PROGRAM):
        program.add_signature(seed * SIGNATURES_PER_PROGRAM + number)
    return program


def write(seed, fpa, folder):
    program = generate(seed, fpa)
    (folder / "calls.pp").write_text(program.pascal_text())
    (folder / "cside.c").write_text(program.c_text())


def run(command, folder):
    return subprocess.run(command, cwd=folder, capture_output=True, encoding="latin-1", timeout=300,
                          stdin=subprocess.DEVNULL)


def keep(folder, seed, way):
    """Leaves the sources of a way that failed in the current folder."""
    kept = pathlib.Path(f"c_calls-{seed}-{way}")
    kept.mkdir(exist_ok=True)
    for name in ("calls.pp", "cside.c"):
        shutil.copy(folder / name, kept)


def check(seed):
    """Builds and runs the program of a seed in every way; gives what went wrong, or None."""
    reports = []
    with tempfile.TemporaryDirectory() as scratch:
        for way, (options, c_options, extension, emulator) in WAYS.items():
            folder = pathlib.Path(scratch) / way
            folder.mkdir()
            write(seed, "fpa" in way, folder)
            compiled = run(["arm-linux-gnueabi-gcc", *C_OPTIONS, *c_options, "cside.c"], folder)
            if compiled.returncode != 0:
                return f"seed {seed}, {way}: the C compiler refused\n{compiled.stderr}"
            compiled = run(["kvrarm", *options.split(), "calls.pp"], folder)
            if compiled.returncode != 0:
                reports.append(f"seed {seed}, {way}: kvrarm failed\n{compiled.stdout}{compiled.stderr}")
                keep(folder, seed, way)
                continue
            ran = run([emulator, f"./calls{extension}"], folder)
            output = ran.stdout + ran.stderr
            if ran.returncode != 0 or output.strip() != "done":
                differences = output.count("\n") - output.endswith("done\n")
                reports.append(f"seed {seed}, {way}: exit code {ran.returncode}, {differences} differences\n" +
                               "".join(f"  {line}\n" for line in output.splitlines()[:12]))
                keep(folder, seed, way)
    return "".join(reports) or None


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--write":
        parser = argparse.ArgumentParser()
        parser.add_argument("--write", type=int, metavar="SEED", required=True)
        parser.add_argument("--fpa", action="store_true")
        parser.add_argument("folder", type=pathlib.Path)
        arguments = parser.parse_args()
        write(arguments.write, arguments.fpa, arguments.folder)
        return
    seeds.run_seeds(check, f"programs of {SIGNATURES_PER_PROGRAM} signatures", "that disagree")


if __name__ == "__main__":
    main()
