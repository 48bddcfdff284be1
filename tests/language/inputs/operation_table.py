"""Writes a program that computes integer operations in four ways and reports where they differ."""
import itertools
import operator

RANGES = {"Byte": (0, 2**8 - 1), "ShortInt": (-2**7, 2**7 - 1), "Word": (0, 2**16 - 1), "SmallInt": (-2**15, 2**15 - 1),
          "LongWord": (0, 2**32 - 1), "LongInt": (-2**31, 2**31 - 1), "QWord": (0, 2**64 - 1), "Int64": (-2**63, 2**63 - 1)}


def quotient(a, b):
    return abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)


EXACT = {"a + b": operator.add, "a - b": operator.sub, "a * b": operator.mul, "a div b": quotient,
         "a mod b": lambda a, b: a - b * quotient(a, b), "Ord(a < b)": operator.lt, "Ord(a = b)": operator.eq}
BITWISE = ["a and b", "a or b", "a xor b", "a shl (b and 7)", "a shr (b and 7)", "-a", "not a"]
# Bits and order depend on the type that both operands are brought to, so constants must agree for every value, with
# one constant operand or two; a signed number and a QWord are compared as numbers. The others are exact for source
# constants, which have no width of their own.
TYPED = ["Ord(a < b)", "Ord(a = b)", "a and b", "a or b", "a xor b"]


def samples(name):
    low, high = RANGES[name]
    return [high - 2, low + 3 if low else 4]


def is_exact_at_run_time(types, value, a, b):
    if "QWord" in types:
        return min(a, b, value) >= 0 and max(a, b, value) < 2**63
    return abs(value) < (2**63 if "Int64" in types else 2**31)


print("""{$mode objvlt}{$inline on}
program table;
procedure Compare(const What: ShortString; Folded, Computed: Int64);
begin
  if Folded <> Computed then WriteLn(What, ' differs: ', Folded, ' ', Computed);
end;""")
pairs = list(itertools.product(RANGES, RANGES))
for left, right in pairs:
    print(f"procedure {left}With{right};\nvar a: {left}; b: {right};")
    operations = [*EXACT, *BITWISE]
    for number, operation in enumerate(operations):
        print(f"  function F{number}(a: {left}; b: {right}): Int64; inline; begin Result := Int64({operation}) end;")
    print("begin")
    for a, b in itertools.product(samples(left), samples(right)):
        print(f"  a := {a}; b := {b};")
        for number, operation in enumerate(operations):
            what = f"'{operation} for {left} {a}, {right} {b}'"
            print(f"  Compare({what}, F{number}({a}, {b}), Int64({operation}));")
            if operation in TYPED or (operation in EXACT and
                                      is_exact_at_run_time((left, right), EXACT[operation](a, b), a, b)):
                constant = operation.replace("a", f"{left}({a})", 1).replace(" b", f" {right}({b})")
                print(f"  Compare({what}, {constant}, Int64({operation}));")
            if operation in TYPED:
                for constant_left in (True, False):
                    mixed = (operation.replace("a", f"{left}({a})", 1) if constant_left
                             else operation.replace(" b", f" {right}({b})"))
                    print(f"  Compare({what} + ' with {mixed}', {mixed}, Int64({operation}));")
    print("end;")
print("begin", *(f"  {left}With{right};" for left, right in pairs), "  WriteLn('compared');", "end.", sep="\n")
