"""generic_cycles.py FIRST_SEED COUNT [JOBS]: builds random rings of units that specialise each other's generics.

Every unit declares a generic class whose methods are written in its implementation. Interfaces use only units of
lower numbers, implementations any unit, so most graphs hold cycles through implementation parts; a unit specialises
the generics of the units that it uses, in its interface where the generic's unit is used there, and in its
implementation, with LongInt and with AnsiString. Some generic bodies read a constant of a unit that their own unit
uses in its implementation, and some specialise the generic of a unit that their own unit uses.

Each graph is built from nothing, built again with nothing changed (which compiles the program alone), edited (a
generic body or a constant) and built again, built once more with nothing changed, and then built again without the
unit file of one unit, and once more with nothing changed. Since every body is complete,
every build must succeed, whatever unit files the builds before it left, and the program must print what the sources
say; no build may call a unit file damaged. A graph that breaks this is left in the current folder, and the report
says what a build from nothing of the same sources in a folder of its own gives. kvrarm and qemu-arm must be on PATH.
"""
import os
import pathlib
import random
import shutil
import subprocess

import seeds

TYPES = ("LongInt", "AnsiString")


class Graph:
    def __init__(self, chance):
        self.chance = chance
        self.count = count = chance.randint(5, 6)
        self.interface_uses = [sorted(chance.sample(range(unit), chance.randint(0, min(unit, 3))))
                               for unit in range(count)]
        self.implementation_uses = []
        for unit in range(count):
            others = [other for other in range(count) if other != unit and other not in self.interface_uses[unit]]
            self.implementation_uses.append(sorted(chance.sample(others, chance.randint(1, min(len(others), 4)))))
        # Each use specialises the used unit's generic with one type or both; an interface use does so in the
        # interface or the implementation.
        self.specialisations = []
        for unit in range(count):
            made = []
            for other in self.used(unit):
                for type_name in chance.sample(TYPES, chance.randint(1, 2)):
                    part = ("interface" if other in self.interface_uses[unit] and chance.random() < 0.5
                            else "implementation")
                    made.append((other, type_name, part, chance.randint(1, 9)))
            self.specialisations.append(made)
        self.repeats = [chance.randint(2, 3) for _ in range(count)]
        self.constant = [chance.randint(1, 9) for _ in range(count)]
        # A generic body may read a constant of a unit that its own unit uses in its implementation.
        self.body_reads = [chance.choice(self.implementation_uses[unit]) if self.implementation_uses[unit] and
                           chance.random() < 0.5 else None for unit in range(count)]
        # A generic body may specialise the generic of a unit that its own unit uses.
        self.body_specialises = [chance.choice(self.used(unit)) if self.used(unit) and chance.random() < 0.4 else None
                                 for unit in range(count)]
        self.calls = [[other for other in self.used(unit) if other < unit]
                      for unit in range(count)]

    def used(self, unit):
        return self.interface_uses[unit] + self.implementation_uses[unit]

    def unit_source(self, unit):
        def uses(units):
            return [f"uses {', '.join(f'g{other}' for other in units)};"] if units else []

        def boxes(part):
            return [f"  TB{unit}_{other}_{type_name[0]} = specialize TBox{other}<{type_name}>;"
                    for other, type_name, where, _ in self.specialisations[unit] if where == part]

        def typed(lines):
            return ["type"] + lines if lines else []

        read = self.body_reads[unit]
        nested = self.body_specialises[unit]
        twice = " + ".join(["v"] * self.repeats[unit])
        lines = [f"unit g{unit};", "{$mode objvlt}", "interface"] + uses(self.interface_uses[unit])
        lines += [f"const K{unit} = {self.constant[unit]};", "type",
                  f"  generic TBox{unit}<T> = class v: T; function Get: T; procedure Put(const a: T);"
                  " function Weight: LongInt; end;"]
        lines += boxes("interface")
        lines += [f"function F{unit}: LongInt;", "implementation"] + uses(self.implementation_uses[unit])
        lines += typed(boxes("implementation"))
        lines += [f"function TBox{unit}.Get: T; begin Result := {twice} end;",
                  f"procedure TBox{unit}.Put(const a: T); begin v := a end;",
                  f"function TBox{unit}.Weight: LongInt;"]
        if nested is not None:
            lines += [f"type TN = specialize TBox{nested}<LongInt>;", "var n: TN;",
                      "begin n := TN.Create; n.Put(3); Result := n.Get; n.Free;"]
        else:
            lines += ["begin Result := 0;"]
        lines += [f"  Result := Result + K{unit}{f' + K{read}' if read is not None else ''} end;",
                  f"function F{unit}: LongInt;"]
        names = [f"b{index}: TB{unit}_{other}_{type_name[0]};"
                 for index, (other, type_name, _, _) in enumerate(self.specialisations[unit])]
        lines += ["var " + " ".join(names)] if names else []
        lines += ["begin", f"  Result := {100 * unit};"]
        for index, (other, type_name, _, value) in enumerate(self.specialisations[unit]):
            put = str(value) if type_name == "LongInt" else f"'{'x' * value}'"
            get = f"b{index}.Get" if type_name == "LongInt" else f"Length(b{index}.Get)"
            lines += [f"  b{index} := TB{unit}_{other}_{type_name[0]}.Create; b{index}.Put({put});"
                      f" Result := Result + {get} + b{index}.Weight; b{index}.Free;"]
        lines += [f"  Result := Result + F{other};" for other in self.calls[unit]]
        lines += ["end;", "end."]
        return "\n".join(lines) + "\n"

    def program_source(self, order):
        separator = ", ' ', "
        return (f"program main;\nuses {', '.join(f'g{unit}' for unit in order)};\n"
                f"begin WriteLn({separator.join(f'F{unit}' for unit in range(self.count))}) end.\n")

    def value(self, unit):
        result = 100 * unit
        for other, _, _, value in self.specialisations[unit]:
            read = self.body_reads[other]
            result += value * self.repeats[other] + self.weight(other)
        return result + sum(self.value(other) for other in self.calls[unit])

    def weight(self, unit):
        read, nested = self.body_reads[unit], self.body_specialises[unit]
        return (self.constant[unit] + (self.constant[read] if read is not None else 0) +
                (3 * self.repeats[nested] if nested is not None else 0))

    def expected_output(self):
        return " ".join(str(self.value(unit)) for unit in range(self.count))

    def edit(self):
        unit = self.chance.randrange(self.count)
        if self.chance.random() < 0.5:
            self.repeats[unit] = 5 - self.repeats[unit]
            return f"generic body of g{unit}"
        self.constant[unit] = self.chance.randint(1, 9)
        return f"constant of g{unit}"


def write_sources(graph, folder, order, stamp):
    sources = {f"g{unit}.pp": graph.unit_source(unit) for unit in range(graph.count)}
    sources["main.pp"] = graph.program_source(order)
    for name, text in sources.items():
        path = folder / name
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
            os.utime(path, (stamp, stamp))


def build(folder):
    """Builds the program and runs it; gives the compiler's exit code, its messages, the units it compiled and what
    the program printed."""
    result = subprocess.run(["kvrarm", "-Tlinux", "-vi", "main.pp"], cwd=folder, capture_output=True,
                            encoding="latin-1", timeout=120, stdin=subprocess.DEVNULL)
    messages = result.stdout + result.stderr
    compiled = [line.split()[-1] for line in messages.splitlines() if line.startswith("Compiling ")]
    printed = ""
    if result.returncode == 0:
        environment = dict(os.environ, QEMU_LD_PREFIX="/usr/arm-linux-gnueabi")
        printed = subprocess.run(["qemu-arm", "./main"], cwd=folder, capture_output=True, text=True, timeout=60,
                                 env=environment).stdout.strip()
    return result.returncode, messages, compiled, printed


def from_nothing(graph, order, stamp, folder):
    """What a build of the same sources in a folder of its own gives."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    write_sources(graph, folder, order, stamp)
    code, messages, _, printed = build(folder)
    shutil.rmtree(folder)
    return printed if code == 0 else f"refused: {messages.strip().splitlines()[-1:]}"


def misbehaviour(seed):
    chance = random.Random(seed)
    graph = Graph(chance)
    order = chance.sample(range(graph.count), graph.count)
    folder = pathlib.Path(f"cycle{seed}")
    clean = pathlib.Path(f"cycle{seed}-clean")
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    stamp = 1700000000
    history = []
    for step in ("first", "idle", "edited", "idle", "without a unit file", "idle"):
        if step == "edited":
            stamp += 3600
            history.append(graph.edit())
        if step == "without a unit file":
            unit = chance.randrange(graph.count)
            (folder / f"g{unit}.ppu").unlink()
            history.append(f"g{unit}.ppu deleted")
        write_sources(graph, folder, order, stamp)
        code, messages, compiled, printed = build(folder)
        where = f"{folder}: {step} build after {history or 'nothing'}"
        if code != 0 or printed != graph.expected_output():
            where += f" (from nothing: {from_nothing(graph, order, stamp, clean)})"
        if seeds.COMPLAINT.search(messages) or code not in (0, 1):
            return f"{where}: {messages[-400:]}"
        if "Error reading PPU-File" in messages:
            return f"{where}: a written unit file is called damaged: {messages[-400:]}"
        if code != 0:
            return f"{where}: refused: {messages[-400:]}"
        if printed != graph.expected_output():
            return f"{where}: printed {printed}, expected {graph.expected_output()}"
        if step == "idle" and compiled != ["main.pp"]:
            return f"{where}: compiled {' '.join(compiled)} with nothing changed"
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(misbehaviour, "graphs")
