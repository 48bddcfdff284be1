"""packed_arguments.py FIRST_SEED COUNT [JOBS]: passes fields of packed records and objects in every way, on the
GameBoy Advance and on Linux.

Each program holds fields of random types (one to eight bytes, records, arrays, objects, short strings) behind a
random number of bytes, in packed records and packed objects that are globals or locals, and gives each field to a
routine by value, const, var and out, as an open array (const and var), as Self of its methods, and takes it from a
function's result. Every routine prints what it saw and the program prints the fields afterwards.

The processor of the GameBoy Advance cannot load a misaligned word, so the compiler refuses to give a misaligned
field to a routine that may change it (var, out, Self) and gives a copy to one that only reads it. First the program
is compiled for the GameBoy Advance as it is, which must be refused with one message at each such call and nowhere
else; then without those calls, unoptimised and with -O2, where every line that it prints must be the same as on
Linux. A program that fails is left in the current folder. kvrarm, qemu-arm and run-gba must be on PATH.
"""
import os
import pathlib
import random
import re
import shutil
import subprocess

import seeds


class Kind:
    """A type: its declaration, the alignment that a routine reading it relies on, and the one that it gives a record
    that holds it, an Int64 digest of a value, and statements that store a value or change one."""

    def __init__(self, name, alignment, digest, store, change, declaration=None, element=None, in_record=None):
        self.name, self.alignment, self.declaration = name, alignment, declaration
        self.digest, self.store, self.change = digest, store, change
        self.element = element
        self.in_record = in_record or alignment


def integer(name, alignment, low, high):
    return Kind(name, alignment, lambda x: f"Int64({x})", lambda p, chance: [f"{p} := {chance.randint(low, high)};"],
                lambda p: [f"{p} := {p} xor 5;"])


def real(name, scale):
    return Kind(name, 4, lambda x: f"Trunc({x} * {scale})",
                lambda p, chance: [f"{p} := {chance.randint(-4000, 4000)} / 4;"], lambda p: [f"{p} := {p} * 2 + 1;"])


SCALARS = [
    integer("Byte", 1, 0, 255), integer("ShortInt", 1, -128, 127), integer("Word", 2, 0, 65535),
    integer("SmallInt", 2, -32768, 32767), integer("LongInt", 4, -2**31, 2**31 - 1), integer("Cardinal", 4, 0, 2**32 - 1),
    integer("Int64", 4, -2**62, 2**62), real("Single", 4), real("Double", 4), real("Currency", 4),
    Kind("TShort", 1, lambda x: f"Length({x}) * 1000 + Ord({x}[1])",
         lambda p, chance: [f"{p} := '{''.join(chr(chance.randint(97, 122)) for _ in range(chance.randint(1, 5)))}';"],
         lambda p: [f"{p}[1] := 'Z';"], "string[5]", in_record=2),
]


class Types:
    def __init__(self, chance):
        self.chance = chance
        self.declarations = ["type TShort = string[5];"]

    def declare(self, text):
        name = f"T{len(self.declarations)}"
        self.declarations.append(f"type {name} = {text};")
        return name

    def any(self, depth=0):
        chance = self.chance
        choice = chance.random()
        if depth > 1 or choice < 0.45:
            return chance.choice(SCALARS)
        if choice < 0.65:
            return self.array(depth)
        if choice < 0.85:
            return self.record(depth)
        return self.object()

    def array(self, depth):
        element = self.any(depth + 1)
        length = self.chance.randint(1, 3)
        name = self.declare(f"array[0..{length - 1}] of {element.name}")

        def digest(x):
            return " + ".join(f"{index + 1} * ({element.digest(f'{x}[{index}]')})" for index in range(length))

        def store(p, chance):
            return [line for index in range(length) for line in element.store(f"{p}[{index}]", chance)]

        return Kind(name, element.alignment, digest, store, lambda p: element.change(f"{p}[0]"), element=element,
                    in_record=element.in_record)

    def record(self, depth):
        packed = self.chance.random() < 0.25
        fields = [(f"r{number}", self.any(depth + 1)) for number in range(self.chance.randint(1, 3))]
        name = self.declare(f"{'packed ' if packed else ''}record {' '.join(f'{f}: {k.name};' for f, k in fields)} end")

        def digest(x):
            return " + ".join(f"{number + 3} * ({kind.digest(f'{x}.{field}')})"
                              for number, (field, kind) in enumerate(fields))

        def store(p, chance):
            return [line for field, kind in fields for line in kind.store(f"{p}.{field}", chance)]

        alignment = 1 if packed else max(kind.in_record for _, kind in fields)
        return Kind(name, alignment, digest, store, lambda p: fields[0][1].change(f"{p}.{fields[0][0]}"))

    def object(self):
        """An object whose methods read and change it through Self."""
        name = f"T{len(self.declarations)}"
        self.declarations.append(f"type {name} = object v: LongInt; w: Word; function Sum: Int64; procedure Bump; end;")
        self.declarations.append(f"function {name}.Sum: Int64; begin Sum := Int64(v) * 7 + w end;")
        self.declarations.append(f"procedure {name}.Bump; begin Inc(v, 3); Inc(w) end;")
        kind = Kind(name, 4, lambda x: f"Int64({x}.v) * 7 + {x}.w",
                    lambda p, chance: [f"{p}.v := {chance.randint(-99999, 99999)};", f"{p}.w := {chance.randint(0, 65535)};"],
                    lambda p: [f"{p}.w := {p}.w xor 9;"])
        kind.is_object = True
        return kind


def routines(kind, number):
    """The routines that take a field of the kind in each way."""
    t, d = kind.name, kind.digest
    lines = [
        f"function ByValue{number}(x: {t}): Int64; begin ByValue{number} := {d('x')} end;",
        f"function ByConst{number}(const x: {t}): Int64; begin ByConst{number} := {d('x')} end;",
        f"function ByVar{number}(var x: {t}): Int64; begin ByVar{number} := {d('x')}; {' '.join(kind.change('x'))} end;",
        f"procedure ByOut{number}(out x: {t}); begin {' '.join(kind.store('x', random.Random(number)))} end;",
        f"function Made{number}: {t}; begin {' '.join(kind.store(f'Made{number}', random.Random(-number)))} end;",
        f"function ByOpen{number}(const a: array of {t}): Int64; var i: LongInt; begin ByOpen{number} := High(a);"
        f" for i := 0 to High(a) do ByOpen{number} := ByOpen{number} + (i + 1) * ({d('a[i]')}) end;",
        f"procedure ByVarOpen{number}(var a: array of {t}); begin {' '.join(kind.change('a[High(a)]'))} end;",
    ]
    if kind.element:
        e = kind.element
        lines.append(f"function ByElements{number}(const a: array of {e.name}): Int64; var i: LongInt; begin"
                     f" ByElements{number} := High(a); for i := 0 to High(a) do"
                     f" ByElements{number} := ByElements{number} + (i + 1) * ({e.digest('a[i]')}) end;")
        lines.append(f"procedure ByVarElements{number}(var a: array of {e.name}); begin {' '.join(e.change('a[0]'))} end;")
    return lines


READS, CHANGES, MISALIGNED = range(3)


def calls(kind, number, variable, offset):
    """Each call with what it gives the callee: a place to read, one to change, or one to change that is known to be
    misaligned for the type. The compiler may also take a place of the second kind for misaligned: a record's
    alignment is that of its largest field, which this script does not work out for every type."""
    changes = MISALIGNED if offset % kind.alignment != 0 else CHANGES
    said = f"'{number} '"
    place = f"{variable}.f"
    result = [
        (f"with {variable} do WriteLn({said}, 'with ', ByConst{number}(f));", READS),
        (f"with {variable} do WriteLn({said}, 'with var ', ByVar{number}(f));", changes),
        (f"WriteLn({said}, 'value ', ByValue{number}({place}));", READS),
        (f"WriteLn({said}, 'const ', ByConst{number}({place}));", READS),
        (f"WriteLn({said}, 'var ', ByVar{number}({place}));", changes),
        (f"WriteLn({said}, 'open ', ByOpen{number}({place}));", READS),
        (f"ByVarOpen{number}({place});", changes),
        (f"ByOut{number}({place});", changes),
        (f"WriteLn({said}, 'after out ', {kind.digest(place)});", READS),
        (f"{place} := Made{number};", READS),
    ]
    if kind.element:
        element_changes = MISALIGNED if offset % kind.element.alignment != 0 else CHANGES
        result += [(f"WriteLn({said}, 'elements ', ByElements{number}({place}));", READS),
                   (f"ByVarElements{number}({place});", element_changes)]
    if getattr(kind, "is_object", False):
        result += [(f"WriteLn({said}, 'self ', {place}.Sum);", changes), (f"{place}.Bump;", changes),
                   (f"with {place} do Bump;", changes)]
    result.append((f"WriteLn({said}, 'field ', {kind.digest(place)});", READS))
    return result


def program(chance):
    """The source and the numbers of the lines that must be refused."""
    types = Types(chance)
    kinds = [types.any() for _ in range(chance.randint(3, 7))]
    containers, globals_, body, ways = [], [], [], []
    locals_ = []
    for number, kind in enumerate(kinds):
        offset = chance.randint(0, 7)
        pad = f"pad: array[0..{offset - 1}] of Byte; " if offset else ""
        container = f"C{number}"
        is_object = chance.random() < 0.5
        if is_object:
            # Its own method reaches the field through Self, which is aligned.
            containers.append(f"type {container} = packed object {pad}f: {kind.name}; tail: Byte;"
                              " function Digest: Int64; end;")
            containers.append(f"function {container}.Digest: Int64; begin Digest := {kind.digest('f')} end;")
        else:
            containers.append(f"type {container} = packed record {pad}f: {kind.name}; tail: Byte; end;")
        variable = f"v{number}"
        (globals_ if chance.random() < 0.5 else locals_).append(f"{variable}: {container};")
        place = f"{variable}.f"
        body += [f"FillChar({variable}, SizeOf({variable}), {chance.randint(0, 255)});"]
        body += kind.store(place, chance)
        for line, way in calls(kind, number, variable, offset):
            body.append(line)
            ways.append((len(body), way))
        if is_object:
            body.append(f"WriteLn('{number} digest ', {variable}.Digest);")

    declarations = types.declarations + containers
    for number, kind in enumerate(kinds):
        declarations += routines(kind, number)
    head = ["{$mode objvlt}", "program fields;", *declarations]
    if globals_:
        head += ["var", *globals_]
    head += ["procedure Run;"] + (["var", *locals_] if locals_ else []) + ["begin"]
    first_body_line = len(head) + 1
    tail = ["end;", "begin", "Run;", "WriteLn('done');", "end."]
    return head, body, tail, first_body_line, {first_body_line + index - 1: way for index, way in ways}


def output(folder, *command):
    environment = dict(os.environ, QEMU_LD_PREFIX="/usr/arm-linux-gnueabi")
    try:
        result = subprocess.run(command, cwd=folder, capture_output=True, encoding="latin-1", timeout=120,
                                env=environment, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return 1, f"{command[0]}: no end"
    return result.returncode, result.stdout + result.stderr


REFUSAL = re.compile(r"fields\.pp\((\d+),\d+\) Error: (.*)")
MESSAGES = ("cannot be passed to a var parameter", "cannot be the instance of a method call")


def disagreement(seed):
    chance = random.Random(seed)
    head, body, tail, first_body_line, ways = program(chance)
    misaligned = sorted(line for line, way in ways.items() if way == MISALIGNED)
    folder = pathlib.Path(f"packed{seed}")
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    source = folder / "fields.pp"

    source.write_text("\n".join(head + body + tail) + "\n")
    code, said = output(folder, "kvrarm", "-Tgba", "-Se1000", "fields.pp")
    errors = [(int(line), text) for line, text in REFUSAL.findall(said)]
    refused = sorted({line for line, text in errors if any(m in text for m in MESSAGES)})
    # A refused argument of WriteLn leaves the statement with an illegal expression.
    wrong = [f"line {line}: {text}" for line, text in errors
             if not any(m in text for m in MESSAGES) and not (text == "Illegal expression" and line in refused)]
    wrong += [f"line {line} is refused" for line in refused if ways.get(line, READS) == READS]
    wrong += [f"line {line} is not refused" for line in misaligned if line not in refused]
    if wrong or code != (1 if refused else 0):
        return f"{folder}: the GameBoy Advance build ended with {code}: {wrong[:3]}\n{said[-600:]}"

    kept = [line for index, line in enumerate(body, first_body_line) if index not in refused]
    source.write_text("\n".join(head + kept + tail) + "\n")
    for level in ("-O-", "-O2"):
        outputs = []
        for target, run in (("linux", ["qemu-arm", "./fields"]), ("gba", ["run-gba", "./fields.gba"])):
            code, said = output(folder, "kvrarm", f"-T{target}", "-B", level, "fields.pp")
            if code != 0:
                return f"{folder} {target} {level}: {said[-600:]}"
            code, said = output(folder, *run)
            if code != 0 or not said.rstrip().endswith("done"):
                return f"{folder} {target} {level}: exit code {code}\n{said[-600:]}"
            outputs.append(said.splitlines())
        for linux, gba in zip(*outputs):
            if linux != gba:
                return f"{folder} {level}: Linux prints {linux!r}, the GameBoy Advance {gba!r}"
        if len(outputs[0]) != len(outputs[1]):
            return f"{folder} {level}: {len(outputs[0])} lines on Linux, {len(outputs[1])} on the GameBoy Advance"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(disagreement, "programs", "disagreements")
