"""Random programs that check themselves, on the subjects where the layout of data decides what code is generated.

    self_checking.py SUBJECT SEED > program.pp

Each routine of a program is one trial. A check that fails prints its line; the program ends by printing "done".
"""
import random
import sys

INTEGERS = {"Byte": (0, 255), "ShortInt": (-128, 127), "Word": (0, 65535), "SmallInt": (-32768, 32767),
            "LongInt": (-2**31, 2**31 - 1), "LongWord": (0, 2**32 - 1), "Int64": (1 - 2**63, 2**63 - 1),
            "QWord": (0, 2**64 - 1)}
REALS = ["Single", "Double", "Currency"]

PRELUDE = """{$mode objvlt}{$inline on}
procedure Check(Holds: Boolean; Line: LongInt);
begin if not Holds then WriteLn('failed in line ', Line) end;
function Opaque(n: Int64): Int64;
begin Result := n end;"""


def check(condition):
    return f"Check({condition}, #LINE);"


def routine(name, declarations, statements):
    return [f"procedure {name};", *declarations, "begin", *statements, "end;"]


def bit_range(width):
    return random.choice([(0, 2**width - 1), (-2**(width - 1), 2**(width - 1) - 1)])


def random_stores(places, count):
    """`places` maps designators to their ranges. Gives the statements and the values that they leave."""
    statements, known = [], {}
    for place in random.choices(list(places), k=count):
        known[place] = random.choice([*places[place], random.randint(*places[place])])
        statements.append(f"{place} := {random.choice(['{}', 'Opaque({})']).format(known[place])};")
    return statements, known


def packed_array(name, number):
    low, high = bit_range(number + 1 if number < 33 else random.randint(34, 62))
    first = random.randint(-5, 5)
    stores, known = random_stores({f"a[{first + i}]": (low, high) for i in range(11)}, 12)
    statements = stores + [check(f"{place} = {value}") for place, value in known.items()]
    statements = [line.replace("a[", "a[Zero + ") if random.random() < 0.5 else line for line in statements]
    return routine(name, [f"var a: bitpacked array[{first}..{first + 10}] of {low}..{high}; Zero: LongInt;"],
                   ["Zero := Opaque(0);", *statements])


def packed_record(name, _):
    widest = random.choice([3, 5, 9, 16, 32, 50])
    fields = {f"f{i}": bit_range(random.randint(1, widest)) for i in range(random.randint(1, 6))}
    stores, known = random_stores({f"r.{field}": bounds for field, bounds in fields.items()}, 6)
    changes, changed = random_stores({f"r.{field}": bounds for field, bounds in fields.items()}, 2)
    members = " ".join(f"{field}: {low}..{high};" for field, (low, high) in fields.items())
    checks = [check(f"{place} = {value}") for place, value in known.items()]
    later = [check(f"{place.replace('r.', 'a[1].')} = {value}") for place, value in (known | changed).items()]
    return routine(name, [f"type T = bitpacked record {members} end;",
                          "function Changed(r: T): T; begin", *checks, *changes, "Result := r end;",
                          "var r: T; a: array[0..1] of T;"], [*stores, "a[1] := Changed(r);", *checks, *later])


def random_ranges(low, high, count, span):
    start = random.choice([low, high - span, 0, -span // 2, 2**31 - span // 2, 2**32 - span // 2])
    start = max(low, min(start, high - span))
    points = sorted({random.randint(start, start + span) for _ in range(count)} |
                    {end for end in (low, high) if random.random() < 0.15})
    ranges = []
    while points:
        first = points.pop(0)
        ranges.append((first, points.pop(0) if points and random.random() < 0.3 else first))
    return ranges


def probes(kind, ranges):
    """Declares values on and around the edges, and for each the number of the range that holds it, or 0."""
    low, high = INTEGERS[kind]
    near = {value for a, b in ranges for value in (a - 1, a, b, b + 1, a - 32, a - 256, a + 256, a + 2**32)}
    values = sorted(value for value in near | {low, high, 0} if low <= value <= high)
    numbers = [next((n for n, (a, b) in enumerate(ranges, 1) if a <= value <= b), 0) for value in values]
    return [f"const Values: array[1..{len(values)}] of {kind} = ({', '.join(map(str, values))});",
            f"Numbers: array[1..{len(values)}] of Byte = ({', '.join(map(str, numbers))});"]


def range_text(low, high):
    return str(low) if low == high else f"{low}..{high}"


def case_statement(name, _):
    kind = random.choice(list(INTEGERS))
    low, high = INTEGERS[kind]
    ranges = random_ranges(low, high, random.randint(1, 14), random.choice([8, 20, 100, min(high - low, 10**12)]))
    branches = " ".join(f"{range_text(*bounds)}: n := {n};" for n, bounds in enumerate(ranges, 1))
    return routine(name, [*probes(kind, ranges), f"var i, n: LongInt; x: {kind};"],
                   ["for i := 1 to High(Values) do begin x := Values[i];", f"case x of {branches} else n := 0 end;",
                    check("(n = Numbers[i]) and (x = Values[i])"), "end;"])


def membership(name, _):
    kind = random.choice([kind for kind, (_, high) in INTEGERS.items() if high < 2**32])
    low = random.choice([0, 0, 3, 8, 30, 100, 200])
    high = min(255, low + random.choice([6, 7, 15, 23, 31, 40, 255]))
    ranges = random_ranges(low, high, random.randint(1, 16), high - low)
    constant = "[" + ", ".join(range_text(*bounds) for bounds in ranges) + "]"
    return routine(
        name, [f"{{$packset {random.choice([1, 2, 4])}}} type T = set of {low}..{high};", *probes(kind, ranges),
               "var i: LongInt; s, Rest: T; Wide: set of Byte; r: packed record a: Byte; s: T; b: Byte end;"],
        [f"s := {constant}; Wide := s; r.a := 255; r.b := 255; r.s := []; Rest := [{low}..{high}];",
         f"for i := {low} to {high} do if i in s then",
         "begin if Odd(i) then Include(r.s, i) else r.s := r.s + [i]; Exclude(Rest, i) end;",
         check(f"(r.s = s) and (Rest * s = []) and (Rest >< s = [{low}..{high}]) and (Rest - s = Rest)"),
         "for i := 1 to High(Values) do begin",
         *[check(f"(Values[i] in {target}) = (Numbers[i] > 0)") for target in (constant, "s", "r.s", "Wide")], "end;"])


def random_types(count):
    """Declares records and arrays; maps each type to the paths and kinds of its scalar parts."""
    parts = {kind: [("", kind)] for kind in [*INTEGERS, *REALS]}
    declarations = []
    for number in range(count):
        members = random.choices([kind for kind in parts if len(parts[kind]) < 3], k=random.choice([1, 1, 2, 3]))
        if random.random() < 0.25:
            text, steps = f"array[1..{len(members)}] of {members[0]}", "[{}]"
            members = members[:1] * len(members)
        else:
            fields = " ".join(f"f{i}: {member};" for i, member in enumerate(members, 1))
            text, steps = f"{random.choice(['record', 'record', 'packed record'])} {fields} end", ".f{}"
        declarations.append(f"{{$packrecords {random.choice(['default', 'default', 1, 2])}}} type T{number} = {text};")
        parts[f"T{number}"] = [(steps.format(i) + path, kind)
                               for i, member in enumerate(members, 1) for path, kind in parts[member]]
    return declarations + ["{$packrecords default}"], parts


def call(name, _):
    declarations, parts = random_types(8)
    kinds = random.choices(list(parts), k=random.randint(1, 7))
    values = [{path: random.randint(*INTEGERS[scalar]) if scalar in INTEGERS else random.randint(0, 99) + 0.5
               for path, scalar in parts[kind]} for kind in kinds]
    numbers = range(len(kinds))
    back = random.choice(numbers)  # the parameter that is returned

    def holds(place, number=back):
        return [check(f"{place}{path} = {value}") for path, value in values[number].items()]

    places = [random.choice([f"v{i}", f"a{i}[1]", f"a{i}[One]", f"r.f{i}"]) for i in numbers]
    once = f"F({', '.join(places)})"
    twice = f"F({', '.join(once if i == back else places[i] for i in numbers)})"
    convention = random.choice(["", "", "", "cdecl;", "inline;", "safecall;", "softfloat;", "pascal;"])
    declarations += [
        f"function F({'; '.join(f'p{i}: {kinds[i]}' for i in numbers)}): {kinds[back]}; {convention}",
        "begin", *[line for i in numbers for line in holds(f"p{i}", i)], f"Result := p{back} end;",
        "var One: LongInt;", *[f"v{i}: {kinds[i]}; a{i}: array[0..1] of {kinds[i]};" for i in numbers],
        f"r: packed record b: Byte; {' '.join(f'f{i}: {kinds[i]};' for i in numbers)} end;"]
    statements = ["One := Opaque(1);",
                  *[f"{places[i]}{path} := {value};" for i in numbers for path, value in values[i].items()], *holds(once)]
    for place in (f"v{back}", f"a{back}[One]", f"r.f{back}"):
        statements += [f"{place} := {random.choice([once, twice])};", *holds(place)]
    return routine(name, declarations, statements)


def crowd(name, _):
    """Thirty variables live across calls, and are spilled to a frame that is too large for an immediate offset."""
    kinds = random.choices(["LongInt", "Int64", "Double", "Boolean"], k=30)
    values = [random.randint(0, 99) for _ in kinds]
    numeric = [i for i, kind in enumerate(kinds) if kind != "Boolean"]
    statements = ["FillChar(Filler, SizeOf(Filler), 0);"]
    statements += [f"v{i} := Opaque({value}){' > 49' * (kinds[i] == 'Boolean')};" for i, value in enumerate(values)]
    for target in random.choices(range(30), k=40):
        a, b = random.choices([i for i in numeric if kinds[i] != "Double" or kinds[target] == "Double"], k=2)
        if kinds[target] == "Boolean":
            statements.append(f"v{target} := v{a} > Opaque(v{b});")
            values[target] = 99 * (values[a] > values[b])
        else:
            statements.append(f"v{target} := v{a} - Opaque(Filler[4999]) - v{b};")
            values[target] = values[a] - values[b]
    statements += [check(f"v{i} = {value > 49 if kinds[i] == 'Boolean' else value}") for i, value in enumerate(values)]
    return routine(name, ["var Filler: array[0..4999] of Byte;", *[f"v{i}: {kind};" for i, kind in enumerate(kinds)]],
                   statements)


def main():
    subject = {make.__name__: make for make in (packed_array, packed_record, case_statement, membership, call, crowd)}
    random.seed(sys.argv[2])
    lines = PRELUDE.splitlines()
    names = [f"Trial{number}" for number in range(8 if sys.argv[1] == "crowd" else 40)]
    for number, name in enumerate(names):
        lines += subject[sys.argv[1]](name, number)
    lines += ["begin", *[f"{name};" for name in names], "WriteLn('done');", "end."]
    for number, line in enumerate(lines, 1):
        print(line.replace("#LINE", str(number)))


main()
