"""rebuilds.py FIRST_SEED COUNT [JOBS [STEPS]]: edits random projects of units one file at a time, and holds every
build without -B against a build with -B of the same sources in another folder.

A project has 3 to 12 units. Interfaces use units of lower numbers, implementations any unit, so that cycles run
through implementation parts. What one unit declares reaches the others in every way that a unit's code can depend on
units that it does not name: classes with virtual methods and records seen through aliases, inline routines that
expand inline routines of other units, generics specialised elsewhere and across cycles, constants, typed constants
and enumerations, include files beside the unit and in a folder. Each step changes one file, or deletes one unit or
object file. Both builds must agree in their exit codes and errors, in the assembler text of every unit and in what
the program prints under qemu-arm; a build right after a successful one must compile nothing. A project that breaks
this is left in the current folder, with the step that broke it. kvrarm and qemu-arm must be on PATH; best run
with a sanitised kvrarm.
"""
import os
import pathlib
import random
import re
import shutil
import sys

import edited_units
import seeds

BUILD = ["kvrarm", "-Tlinux", "-Mobjvlt", "-Si", "-a", "-vi", "main.pp"]
# The edits that give one number of a unit a new value: the attribute and the range of its values.
NEW_VALUES = {"constant": ("constant", 1, 9), "typed constant": ("typed_constant", 10, 99),
              "enumeration": ("members", 1, 5), "inline body": ("factor", 2, 5),
              "generic body": ("generic_extra", 0, 9), "body": ("body", 100, 999), "include": ("include_value", 1, 9)}
# What a build reports of the units' sources; notes and hints of units that are not compiled again are not repeated.
DIAGNOSTIC = re.compile(r"(Error|Fatal):")


class Unit:
    def __init__(self, number, chance, count):
        self.number = number
        self.constant = chance.randint(1, 9)
        self.typed_constant = chance.randint(10, 99)
        self.members = chance.randint(1, 4)
        self.include_value = chance.randint(1, 9)
        self.include_in_folder = chance.random() < 0.5
        # Fields and virtual methods by name; the fixed ones that users reach are among them.
        self.fields = ["a", "b"] + [f"x{k}" for k in range(chance.randint(0, 2))]
        chance.shuffle(self.fields)
        self.method_prefix = f"V{number}_"
        self.methods = ["Hello", "Other"] + [f"{self.method_prefix}{k}" for k in range(chance.randint(0, 2))]
        chance.shuffle(self.methods)
        self.method_values = {name: chance.randint(1, 99) for name in ["Hello", "Other"] + self.spare_methods()}
        self.factor = chance.randint(2, 5)
        self.generic_extra = chance.randint(0, 9)
        self.body = chance.randint(100, 999)
        self.interface_uses = sorted(chance.sample(range(number), chance.randint(0, min(number, 3))))
        others = [other for other in range(count) if other != number and other not in self.interface_uses]
        self.implementation_uses = sorted(chance.sample(others, chance.randint(0, min(len(others), 3))))
        self.specialise_in_interface = chance.random() < 0.2

    def spare_methods(self):
        return [f"{self.method_prefix}{k}" for k in range(4)]


class Project:
    def __init__(self, chance, generics_in_cycles):
        self.chance = chance
        self.count = chance.randint(3, 12)
        self.units = [Unit(number, chance, self.count) for number in range(self.count)]
        self.generics_in_cycles = generics_in_cycles

    def reaches(self, start, goal):
        seen, pending = set(), [start]
        while pending:
            unit = pending.pop()
            if unit == goal:
                return True
            if unit not in seen:
                seen.add(unit)
                pending += self.used(self.units[unit])
        return False

    def specialised(self, unit):
        """The units whose generic `unit` specialises: all that it uses, or only those outside its cycles."""
        return [other for other in self.used(unit)
                if self.generics_in_cycles or not self.reaches(other, unit.number)]

    def specialises_in_interface(self, unit):
        return unit.specialise_in_interface and unit.interface_uses and unit.interface_uses[0] in self.specialised(unit)

    def used(self, unit):
        return sorted(set(unit.interface_uses) | set(unit.implementation_uses))

    def parent(self, unit):
        return unit.interface_uses[-1] if unit.interface_uses else None

    def include_name(self, unit):
        return f"inc/u{unit.number}.inc" if unit.include_in_folder else f"u{unit.number}.inc"

    def include_source(self, unit):
        return f"const KI{unit.number} = {unit.include_value};\n"

    def own_methods(self, unit):
        """The class's methods by name, each with whether it overrides the parent's."""
        parent = self.parent(unit)
        return [(name, parent is not None and name in ("Hello", "Other")) for name in unit.methods]

    def class_declaration(self, unit):
        parent = self.parent(unit)
        own = [f"function {name}: LongInt; {'override' if inherited else 'virtual'};"
               for name, inherited in self.own_methods(unit)]
        return f"TC{unit.number} = class({f'TC{parent}' if parent is not None else 'TObject'}) {' '.join(own)} end;"

    def method_bodies(self, unit):
        return [f"function TC{unit.number}.{name}: LongInt; begin Result := {unit.method_values[name]}"
                f"{f' + inherited {name}' if inherited else ''} end;" for name, inherited in self.own_methods(unit)]

    def inline_body(self, unit):
        lower = [other for other in self.used(unit) if other < unit.number]
        calls = "".join(f" + Inl{other}(x)" for other in lower[:2])
        return f"x * {unit.factor}{calls}"

    def generic_body(self, unit):
        terms = [f"SizeOf(v)", str(unit.generic_extra)]
        terms += [f"Inl{other}(2) + K{other}" for other in self.used(unit)[:2]]
        return " + ".join(terms)

    def unit_source(self, unit):
        i = unit.number
        interface_uses = [f"U{other}" for other in unit.interface_uses]
        implementation_uses = [f"U{other}" for other in unit.implementation_uses]
        parent = self.parent(unit)
        enum = ", ".join(f"e{i}_{k}" for k in range(unit.members))
        lines = [f"unit U{i};", "{$inline on}", "interface"]
        lines += [f"uses {', '.join(interface_uses)};"] if interface_uses else []
        lines += [f"{{$I {self.include_name(unit)}}}",
                  f"const K{i} = {unit.constant};",
                  f"const TK{i}: LongInt = {unit.typed_constant};",
                  f"type TE{i} = ({enum});",
                  f"type TR{i} = record {' '.join(f'{field}: LongInt;' for field in unit.fields)} end;",
                  f"type {self.class_declaration(unit)}",
                  f"type generic TG{i}<T> = class v: T; function Get: LongInt; end;",
                  f"function Inl{i}(x: LongInt): LongInt; inline;",
                  f"function F{i}: LongInt;"]
        if parent is not None:
            # What the parent declares, handed on under names of this unit.
            lines += [f"type TA{i} = TC{parent}; TRA{i} = TR{parent}; TEA{i} = TE{parent};",
                      f"const KA{i} = K{parent} + KI{parent};",
                      f"function Make{i}: TA{i};",
                      f"function Fill{i}(var r: TRA{i}): LongInt;"]
        if self.specialises_in_interface(unit):
            lines += [f"type TS{i} = specialize TG{unit.interface_uses[0]}<TR{i}>;"]
        lines += ["implementation"]
        lines += [f"uses {', '.join(implementation_uses)};"] if implementation_uses else []
        lines += self.method_bodies(unit)
        lines += [f"function TG{i}.Get: LongInt; begin Result := {self.generic_body(unit)} end;",
                  f"function Inl{i}(x: LongInt): LongInt; begin Inl{i} := {self.inline_body(unit)} end;"]
        if parent is not None:
            lines += [f"function Make{i}: TA{i}; begin Make{i} := TC{i}.Create end;",
                      f"function Fill{i}(var r: TRA{i}): LongInt; begin r.a := {i + 1}; r.b := {2 * i + 3}; "
                      f"Fill{i} := SizeOf(r) end;"]
        lines += self.function_body(unit)
        lines += ["end."]
        return "\n".join(lines) + "\n"

    def function_body(self, unit):
        """F sums what the unit sees of every unit that it uses, much of it through names of a third unit."""
        i = unit.number
        lines = [f"type TGS{i}_{other} = specialize TG{other}<TR{i}>;" for other in self.specialised(unit)]
        lines += [f"function F{i}: LongInt;", "var"]
        terms = [str(unit.body), f"KI{i}", f"Inl{i}(3)", f"TC{i}.Create.Hello", f"TC{i}.Create.Other"]
        declarations = []
        statements = []
        for other in self.used(unit):
            o = self.units[other]
            terms += [f"K{other}", f"TK{other}", f"Ord(High(TE{other}))", f"SizeOf(TR{other})", f"Inl{other}({i})"]
            if other in self.specialised(unit):
                declarations.append(f"  g{other}: TGS{i}_{other};")
                statements.append(f"  g{other} := TGS{i}_{other}.Create; Result := Result + g{other}.Get;")
            if self.parent(o) is not None:
                declarations.append(f"  r{other}: TRA{other}; t{other}: TEA{other};")
                terms += [f"KA{other}", f"Make{other}.Hello * 3", f"Make{other}.Other * 7"]
                statements.append(f"  r{other}.a := 0; r{other}.b := 0; t{other} := High(TEA{other});")
                statements.append(f"  Result := Result + Fill{other}(r{other}) * 11 + r{other}.a + r{other}.b * 5 + "
                                  f"SizeOf(r{other}) + Ord(t{other});")
            if self.specialises_in_interface(o):
                declarations.append(f"  s{other}: TS{other};")
                statements.append(f"  s{other} := TS{other}.Create; Result := Result + s{other}.Get;")
        lines += declarations or ["  unused: LongInt;"]
        lines += ["begin", f"  Result := {' + '.join(terms)};"] + statements + ["end;"]
        return lines

    def program_source(self):
        values = ", ' ', ".join(f"F{unit}" for unit in range(self.count))
        uses = ", ".join(f"U{unit}" for unit in range(self.count))
        return f"program main;\nuses {uses};\nbegin WriteLn({values}) end.\n"

    def files(self):
        result = {"main.pp": self.program_source()}
        for unit in self.units:
            result[f"u{unit.number}.pp"] = self.unit_source(unit)
            result[self.include_name(unit)] = self.include_source(unit)
        return result

    def edit(self):
        """Changes one unit's source or include file, and says how; or names a unit or object file to delete."""
        unit = self.chance.choice(self.units)
        change = self.chance.choice(["constant", "typed constant", "enumeration", "field", "method", "method body",
                                     "inline body", "generic body", "body", "include", "include", "unit file",
                                     "object file"])
        if change in NEW_VALUES:
            attribute, low, high = NEW_VALUES[change]
            setattr(unit, attribute, self.chance.randint(low, high))
        elif change == "field":
            self.edit_list(unit.fields, ("a", "b"), "x")
        elif change == "method":
            self.edit_list(unit.methods, ("Hello", "Other"), unit.method_prefix)
        elif change == "method body":
            unit.method_values[self.chance.choice(unit.methods)] = self.chance.randint(1, 99)
        return f"{change} of U{unit.number}", change, unit.number

    def edit_list(self, items, fixed, prefix):
        """Adds, removes or moves a member; the fixed ones stay."""
        spare = [f"{prefix}{k}" for k in range(4) if f"{prefix}{k}" not in items]
        removable = [item for item in items if item not in fixed]
        action = self.chance.choice(["add", "remove", "move"])
        if action == "add" and spare:
            items.insert(self.chance.randint(0, len(items)), self.chance.choice(spare))
        elif action == "remove" and removable:
            items.remove(self.chance.choice(removable))
        else:
            item = items.pop(self.chance.randrange(len(items)))
            items.insert(self.chance.randint(0, len(items)), item)


def write_files(folder, files, stamp):
    """Writes what changed; a changed file gets the time of the step."""
    for name, text in files.items():
        path = folder / name
        path.parent.mkdir(exist_ok=True)
        if not path.exists() or path.read_text() != text:
            edited_units.write(path, text, stamp)


def build(folder, extra=()):
    result = edited_units.run(BUILD + list(extra), folder)
    diagnostics = [line for line in (result.stdout + result.stderr).splitlines() if DIAGNOSTIC.search(line)]
    compiled = [line for line in result.stdout.splitlines() if line.startswith("Compiling ")]
    return result.returncode, diagnostics, compiled, result.stdout + result.stderr


def assembler_texts(folder):
    return {path.name: path.read_bytes() for path in folder.glob("*.s")}


def difference(edited, clean):
    """Builds both folders and says how they differ, or None."""
    code, diagnostics, _, log = build(edited)
    clean_code, clean_diagnostics, _, clean_log = build(clean, ["-B"])
    if code not in (0, 1) or clean_code not in (0, 1) or seeds.COMPLAINT.search(log + clean_log):
        return f"broken build: exit codes {code} and {clean_code}: {(log + clean_log)[-600:]}"
    if (code, diagnostics) != (clean_code, clean_diagnostics):
        return f"exit code {code} with {diagnostics[-3:]}, clean {clean_code} with {clean_diagnostics[-3:]}"
    if code != 0:
        return None
    output = edited_units.run(["qemu-arm", "./main"], edited).stdout
    clean_output = edited_units.run(["qemu-arm", "./main"], clean).stdout
    if output != clean_output:
        return f"printed {output.strip()}, clean {clean_output.strip()}"
    texts, clean_texts = assembler_texts(edited), assembler_texts(clean)
    differing = sorted(name for name in set(texts) | set(clean_texts) if texts.get(name) != clean_texts.get(name))
    if differing:
        return f"assembler text differs: {differing}"
    again_code, _, compiled, again_log = build(edited)
    if again_code != 0 or compiled != ["Compiling main.pp"]:
        return f"the build after a successful one compiled {compiled}: {again_log[-300:]}"
    return None


def misbehaviour(seed, steps, generics_in_cycles):
    chance = random.Random(seed)
    project = Project(chance, generics_in_cycles)
    root = pathlib.Path(f"project{seed}")
    shutil.rmtree(root, ignore_errors=True)
    edited, clean = root / "edited", root / "clean"
    edited.mkdir(parents=True)
    clean.mkdir()
    # Source stamps are compared for equality, so every step gets a time of its own.
    stamp = 1700000000
    history = ["first build"]
    for _ in range(steps + 1):
        files = project.files()
        write_files(edited, files, stamp)
        write_files(clean, files, stamp)
        found = difference(edited, clean)
        if found:
            (root / "history").write_text("\n".join(history) + "\n")
            return f"{root}: {history[-1]} (step {len(history) - 1}): {found}"
        stamp += 3600
        description, change, number = project.edit()
        history.append(description)
        if change == "unit file":
            (edited / f"u{number}.ppu").unlink(missing_ok=True)
        elif change == "object file":
            (edited / f"u{number}.o").unlink(missing_ok=True)
    shutil.rmtree(root)
    return None


def check(seed):
    return misbehaviour(seed, STEPS, GENERICS_IN_CYCLES)


STEPS = int(sys.argv[4]) if len(sys.argv) > 4 else 10
# REBUILDS_GENERICS_IN_CYCLES=0 keeps generics from being specialised across cycles, to tell their faults apart.
GENERICS_IN_CYCLES = os.environ.get("REBUILDS_GENERICS_IN_CYCLES") != "0"

if __name__ == "__main__":
    seeds.run_seeds(check, f"projects of {STEPS} edit steps", "differences")
