"""edited_units.py FIRST_SEED COUNT [JOBS]: builds random graphs of units again and again while they are edited.

Interfaces use only units of lower numbers, implementations any unit, so most graphs hold cycles through
implementation parts. Between builds a few units change: an interface constant, a body, the body of an inline
routine or of the generic's method, the size of a type that a generic is specialised with, an inline routine that
appears or goes, a uses clause, or a unit file that is deleted.
Each build must succeed and the program must print what the sources now say. A graph that breaks this is left in
the current folder. kvrarm and qemu-arm must be on PATH; best run with a sanitised kvrarm.
"""
import os
import pathlib
import random
import shutil
import subprocess

import seeds

GENERIC_UNIT = """unit UG;
{$mode objvlt}
interface
type generic TBox<T> = class v: T; function Size: LongInt; end;
implementation
function TBox.Size: LongInt; begin Result := SizeOf(v) + EXTRA end;
end.
"""


class Graph:
    def __init__(self, chance):
        self.chance = chance
        self.count = count = chance.randint(2, 5)
        self.constant = [chance.randint(1, 9) for _ in range(count)]
        self.body = [chance.randint(10, 99) for _ in range(count)]
        self.size = [chance.randint(1, 4) for _ in range(count)]
        self.padding = [0] * count
        self.inline = [chance.random() < 0.3 for _ in range(count)]
        self.factor = [chance.randint(2, 4) for _ in range(count)]
        self.generic_extra = 0
        self.boxed = [chance.random() < 0.5 for _ in range(count)]
        self.interface_uses = [self.some_below(unit) for unit in range(count)]
        self.implementation_uses = [self.some_others(unit) for unit in range(count)]

    def some_below(self, unit):
        return sorted(self.chance.sample(range(unit), self.chance.randint(0, unit)))

    def some_others(self, unit):
        others = self.chance.sample(range(self.count), self.chance.randint(0, self.count - 1))
        return sorted(other for other in others if other != unit and other not in self.interface_uses[unit])

    def used(self, unit):
        return sorted(set(self.interface_uses[unit]) | set(self.implementation_uses[unit]))

    def unit_source(self, unit):
        used = self.used(unit)
        interface_uses = (["UG"] if self.boxed[unit] else []) + [f"U{other}" for other in self.interface_uses[unit]]
        implementation_uses = [f"U{other}" for other in self.implementation_uses[unit]]
        parents = self.interface_uses[unit]
        value = " + ".join([str(self.body[unit])] + [f"K{other}" for other in used] +
                           [f"G{other}" for other in used if self.inline[other]])
        lines = [f"unit U{unit};", "{$mode objvlt}{$inline on}", "interface"]
        lines += [f"uses {', '.join(interface_uses)};"] if interface_uses else []
        lines += [f"const K{unit} = {self.constant[unit]};"]
        lines += [f"const Padding{unit}_{number} = {number};" for number in range(self.padding[unit])]
        lines += [f"function G{unit}: LongInt; inline;"] if self.inline[unit] else []
        lines += [f"function F{unit}: LongInt;",
                  f"type T{unit} = record a: array[1..{self.size[unit]}] of Byte end;",
                  f"type C{unit} = class({f'C{parents[-1]}' if parents else 'TObject'})"
                  f" function M: LongInt; {'override' if parents else 'virtual'}; end;"]
        lines += [f"type B{unit} = specialize TBox<T{unit}>;"] if self.boxed[unit] else []
        lines += ["implementation"]
        lines += [f"uses {', '.join(implementation_uses)};"] if implementation_uses else []
        lines += [f"function G{unit}: LongInt; begin G{unit} := K{unit} * {self.factor[unit]} end;"] if self.inline[unit] else []
        lines += [f"function F{unit}: LongInt; begin F{unit} := {value} end;",
                  f"function C{unit}.M: LongInt; begin Result := {self.body[unit]}{' + inherited M' if parents else ''} end;",
                  "end."]
        return "\n".join(lines) + "\n"

    def program_source(self, order):
        values = [f"F{unit}" for unit in range(self.count)] + [f"SizeOf(T{unit})" for unit in range(self.count)]
        values += [f"C{unit}.Create.M" for unit in range(self.count)]
        values += [f"B{unit}.Create.Size" for unit in range(self.count) if self.boxed[unit]]
        separator = ", ' ', "
        return (f"program main;\n{{$mode objvlt}}\nuses {', '.join(f'U{unit}' for unit in order)};\n"
                f"begin WriteLn({separator.join(values)}) end.\n")

    def expected_output(self):
        def method(unit):
            parents = self.interface_uses[unit]
            return self.body[unit] + (method(parents[-1]) if parents else 0)

        values = [self.body[unit] + sum(self.constant[other] * (1 + self.factor[other] if self.inline[other] else 1)
                                        for other in self.used(unit)) for unit in range(self.count)]
        values += self.size + [method(unit) for unit in range(self.count)]
        values += [self.size[unit] + self.generic_extra for unit in range(self.count) if self.boxed[unit]]
        return " ".join(map(str, values))

    def edit(self):
        """Changes one unit and names it, or deletes a unit file and gives its name."""
        unit = self.chance.randrange(self.count)
        change = self.chance.choice(["constant", "body", "inline body", "generic body", "size", "padding", "inline",
                                     "uses", "unit file"])
        if change == "constant":
            self.constant[unit] = self.chance.randint(1, 9)
        elif change == "body":
            self.body[unit] = self.chance.randint(10, 99)
        elif change == "inline body":
            self.factor[unit] = self.chance.randint(2, 4)
        elif change == "generic body":
            self.generic_extra = self.chance.randint(0, 3)
        elif change == "size":
            self.size[unit] = self.chance.randint(1, 4)
        elif change == "padding":
            self.padding[unit] = self.chance.randint(0, 3)
        elif change == "inline":
            self.inline[unit] = not self.inline[unit]
        elif change == "uses":
            if self.chance.random() < 0.5:
                self.interface_uses[unit] = self.some_below(unit)
            self.implementation_uses[unit] = self.some_others(unit)
        return change, unit


def write(path, text, stamp):
    path.write_text(text)
    os.utime(path, (stamp, stamp))


def run(command, folder):
    environment = dict(os.environ, QEMU_LD_PREFIX="/usr/arm-linux-gnueabi")
    try:
        return subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=120, env=environment)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(command, -1, "", f"{command[0]}: no end")


def misbehaviour(seed):
    chance = random.Random(seed)
    graph = Graph(chance)
    folder = pathlib.Path(f"graph{seed}")
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    # Source stamps are compared for equality, so every round of edits gets a time of its own.
    stamp = 1700000000
    write(folder / "main.pp", graph.program_source(chance.sample(range(graph.count), graph.count)), stamp)
    history = []
    for build in range(6):
        generic_source = GENERIC_UNIT.replace("EXTRA", str(graph.generic_extra))
        if not (folder / "ug.pp").exists() or (folder / "ug.pp").read_text() != generic_source:
            write(folder / "ug.pp", generic_source, stamp)
        for unit in range(graph.count):
            path = folder / f"u{unit}.pp"
            if not path.exists() or path.read_text() != graph.unit_source(unit):
                write(path, graph.unit_source(unit), stamp)
        command = ["kvrarm", "-Tlinux", "-Un", "main.pp"] + (["-B"] if chance.random() < 0.1 else [])
        result = run(command, folder)
        if result.returncode != 0:
            return f"{folder}: build {build} after {history}: {(result.stdout + result.stderr)[-400:]}"
        output = run(["qemu-arm", "./main"], folder).stdout.strip()
        if output != graph.expected_output():
            return f"{folder}: build {build} after {history}: printed {output}, expected {graph.expected_output()}"
        stamp += 3600
        for _ in range(chance.randint(1, 2)):
            change, unit = graph.edit()
            history.append(f"{change} of U{unit}")
            if change == "unit file":
                (folder / f"u{unit}.ppu").unlink(missing_ok=True)
    shutil.rmtree(folder)
    return None


if __name__ == "__main__":
    seeds.run_seeds(misbehaviour, "graphs")
