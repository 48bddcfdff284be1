"""typed_constants.py FIRST_SEED COUNT [JOBS]: compares random typed constants with the same values stored at run time.

Each program declares constants of random nested records (plain, packed, bit-packed, with variant parts) and arrays,
in itself or in a unit, and assigns the same values to zeroed variables field by field. Every byte must agree,
padding included, unoptimised and with -O2. Short strings are filled with spaces before they are assigned, since
their constants are padded with spaces. A program that disagrees is left in the current folder. kvrarm and qemu-arm
must be on PATH.
"""
import os
import pathlib
import random
import shutil
import subprocess

import seeds

PRELUDE = """var Buffer: array[0..15] of LongInt;
type TEnum = (ea, eb, ec, ed, ee); TSmallSet = set of 0..31;"""

CHECK = """procedure Check(const Name: ShortString; const Constant, Variable; Size: LongInt);
var i: LongInt;
begin
  for i := 0 to Size - 1 do
    if PByte(@Constant)[i] <> PByte(@Variable)[i] then begin
      WriteLn(Name, ' differs at byte ', i, ': ', PByte(@Constant)[i], ' against ', PByte(@Variable)[i]);
      Exit;
    end;
end;"""

REALS = ["1.5", "-0.25", "3.0e10", "0", "123.125"]
ORDINALS = {"Byte", "ShortInt", "Word", "LongInt", "TEnum", "Boolean", "Char"}


class Scalar:
    def __init__(self, name, value, fill=None):
        self.name, self.value, self.fill = name, value, fill

    def constant_and_stores(self, place):
        text = self.value()
        fill = [f"FillChar({place}, SizeOf({place}), {self.fill});"] if self.fill else []
        return text, fill + [f"{place} := {text};"]


def is_ordinal(kind):
    return isinstance(kind, Scalar) and (".." in kind.name or kind.name in ORDINALS)


class Array:
    def __init__(self, name, length, element):
        self.name, self.length, self.element = name, length, element

    def constant_and_stores(self, place):
        texts, stores = [], []
        for index in range(self.length):
            text, more = self.element.constant_and_stores(f"{place}[{index}]")
            texts.append(text)
            stores += more
        return f"({', '.join(texts)})", stores


class Record:
    def __init__(self, name, fields):
        self.name, self.fields = name, fields

    def constant_and_stores(self, place):
        texts, stores = [], []
        for field, kind in self.fields:
            text, more = kind.constant_and_stores(f"{place}.{field}")
            texts.append(f"{field}: {text}")
            stores += more
        return f"({'; '.join(texts)})", stores


class Types:
    def __init__(self, chance):
        self.chance = chance
        self.declarations = []

    def declare(self, text):
        name = f"T{len(self.declarations) + 1}"
        self.declarations.append(f"{name} = {text};")
        return name

    def scalar(self, bit_packed):
        chance = self.chance

        def integer(low, high):
            # Bit-packed constant elements must lie in 0..4294967295.
            low, high = (max(low, 0), min(high, 2**32 - 1)) if bit_packed else (low, high)
            return lambda: str(chance.randint(low, high))

        kinds = ["Byte", "ShortInt", "Word", "LongInt", "Int64", "range", "TEnum", "Boolean", "Char", "TSmallSet"]
        kinds += ["bits"] * 3 if bit_packed else ["Double", "Single", "Currency", "pointer", "string"]
        kind = chance.choice(kinds)
        if kind in ("Byte", "ShortInt", "Word", "LongInt", "Int64"):
            low, high = {"Byte": (0, 255), "ShortInt": (-128, 127), "Word": (0, 65535),
                         "LongInt": (-2**31, 2**31 - 1), "Int64": (-2**40, 2**40)}[kind]
            return Scalar(kind, integer(low, high))
        if kind == "range":
            low = chance.randint(0, 100)
            high = low + chance.randint(0, 300)
            return Scalar(f"{low}..{high}", integer(low, high))
        if kind == "bits":
            high = 2 ** chance.randint(1, 24) - 1
            return Scalar(f"0..{high}", integer(0, high))
        if kind == "TEnum":
            return Scalar(kind, lambda: chance.choice(["ea", "eb", "ec", "ed", "ee"]))
        if kind == "Boolean":
            return Scalar(kind, lambda: chance.choice(["True", "False"]))
        if kind == "Char":
            return Scalar(kind, lambda: f"'{chr(chance.randint(65, 90))}'")
        if kind == "TSmallSet":
            return Scalar(kind, lambda: f"[{', '.join(sorted({str(chance.randint(0, 31)) for _ in range(3)}))}]")
        if kind == "pointer":
            return Scalar("PLongInt", lambda: f"@Buffer[{chance.randint(0, 15)}]")
        if kind == "string":
            length = chance.randint(1, 8)
            text = lambda: "'" + "".join(chr(chance.randint(97, 122)) for _ in range(chance.randint(0, length))) + "'"
            return Scalar(f"string[{length}]", text, fill="' '")
        return Scalar(kind, lambda: chance.choice(REALS))

    def any(self, depth, bit_packed):
        chance = self.chance
        if depth > 2 or chance.random() < 0.4:
            return self.scalar(bit_packed)
        if chance.random() < 0.5:
            return self.array(depth, bit_packed)
        if not bit_packed and chance.random() < 0.3:
            return self.variant_record()
        return self.record(depth, bit_packed)

    def array(self, depth, bit_packed):
        length = self.chance.randint(1, 4)
        element = self.any(depth + 1, bit_packed)
        packing = "bitpacked " if bit_packed else self.chance.choice(["", "packed ", "bitpacked "])
        if packing == "bitpacked " and not is_ordinal(element):
            packing = ""
        return Array(self.declare(f"{packing}array[0..{length - 1}] of {element.name}"), length, element)

    def record(self, depth, bit_packed):
        packing = "bitpacked " if bit_packed else self.chance.choice(["", "packed ", "bitpacked "])
        fields = [(f"f{number}", self.any(depth + 1, packing == "bitpacked "))
                  for number in range(self.chance.randint(1, 4))]
        text = " ".join(f"{field}: {kind.name};" for field, kind in fields)
        return Record(self.declare(f"{packing}record {text} end"), fields)

    def variant_record(self):
        chance = self.chance
        packing = chance.choice(["", "packed "])
        fixed = [(f"f{number}", self.scalar(False)) for number in range(chance.randint(0, 2))]
        variants = [[(f"v{branch}_{number}", self.scalar(False)) for number in range(chance.randint(1, 3))]
                    for branch in range(chance.randint(1, 3))]
        text = " ".join(f"{field}: {kind.name};" for field, kind in fixed) + " case Byte of " + "; ".join(
            f"{branch}: ({'; '.join(f'{field}: {kind.name}' for field, kind in variant)})"
            for branch, variant in enumerate(variants))
        # A constant gives the fields of one variant.
        return Record(self.declare(f"{packing}record {text} end"), fixed + chance.choice(variants))


def output(folder, *command):
    environment = dict(os.environ, QEMU_LD_PREFIX="/usr/arm-linux-gnueabi")
    try:
        result = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=120, env=environment)
    except subprocess.TimeoutExpired:
        return f"{command[0]}: no end"
    return result.stdout + result.stderr if result.returncode else result.stdout


def disagreement(seed):
    chance = random.Random(seed)
    types = Types(chance)
    constants, variables, stores, checks = [], [], [], []
    for number in range(chance.randint(1, 5)):
        kind = types.any(0, False)
        text, more = kind.constant_and_stores(f"v{number}")
        constants.append(f"  c{number}: {kind.name} = {text};")
        variables.append(f"  v{number}: {kind.name};")
        stores += [f"FillChar(v{number}, SizeOf(v{number}), 0);"] + more
        checks.append(f"Check('c{number}', c{number}, v{number}, SizeOf(v{number}));")
    declarations = [PRELUDE, *types.declarations, "const", *constants]
    program = ["var", *variables, CHECK, "begin", *stores, *checks, "WriteLn('done');", "end."]

    folder = pathlib.Path(f"constants{seed}")
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    if chance.random() < 0.5:
        (folder / "shared.pp").write_text("\n".join(["{$mode objvlt}", "unit shared;", "interface", *declarations,
                                                     "implementation", "end."]))
        (folder / "test.pp").write_text("\n".join(["{$mode objvlt}", "program test;", "uses shared;", *program]))
    else:
        (folder / "test.pp").write_text("\n".join(["{$mode objvlt}", "program test;", *declarations, *program]))
    for level in ("-O-", "-O2"):
        built = output(folder, "kvrarm", "-Tlinux", "-B", level, "test.pp")
        if "Fatal" in built or "Error" in built:
            return f"{folder} {level}: {built[-300:]}"
        printed = output(folder, "qemu-arm", "./test")
        if printed.strip() != "done":
            return f"{folder} {level}: {printed[-300:]}"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(disagreement, "programs", "disagreements")
