"""folds.py [--sample N] [--seed S] [--jobs J] [--keep] [--show N]: measures constant folding against the generated code.

Every operator is applied to every ordered pair of the integer types at their edge values, and to booleans, Char, an
enumeration, Single, Double and Currency. Each expression is printed four times: on two constants, on a constant and a
variable either way round, and on two variables; under {$R-}{$Q-} and {$R+}{$Q+}; unoptimised and with -O2. Whatever
a form with constants prints must be what the two variables print, except where the dialect's own rules for
constants decide, and those cases are counted apart, by rule and operator:
- an expression of constants alone is computed exactly and typed by its value, so High(LongInt) + 1 is 2147483648
  where the variables wrap, and an exact result beyond 64 bits is refused. Counted so only where the constant form
  gives the exact value and the variables that value wrapped, or what their type gives (QWord(2^64-1) mod 32767 is
  15, where the variables divide as Int64), or a run-time error under the checks. A shift left by 0..63 is exact
  too, and beyond 64 bits keeps the low 64 bits;
- a constant that LongWord or QWord holds, mixed with a variable of that type, is taken as one of that type;
- Succ and Pred of the last and first constant of an enumeration are refused;
- Sqr of a real constant is a Double, as every real function of a constant is;
- under the checks, x / 0 and a real constant beyond its type are refused (the variables give an infinity);
- a product with the constant 0 is 0, and its other operand is not evaluated;
- Currency constants are computed exactly too, each operand brought to the nearest Currency, and a result or an
  operand beyond Currency's range is refused where the variables wrap their Int64 images; a Currency quotient is a
  real and follows the rules for reals.
A comparison with a Currency has one right answer, that of the numbers, a real read as the nearest Currency; every
form, the variables too, must give it.
A constant form that is refused where the variables stop with a run-time error agrees.

Many expressions go into one program, each on a line of its own, so that a compile error names its expression, which
is then left out; a run-time error ends the program, which is run again from the next expression. The table counts
agreements and each class of disagreement; with --show, examples of the disagreements follow. The exit code is 1
when anything disagrees. kvrarm and qemu-arm must be on PATH.
"""
import argparse
import collections
import concurrent.futures
import fractions
import math
import os
import pathlib
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

INTEGERS = {
    "ShortInt": (8, True), "Byte": (8, False), "SmallInt": (16, True), "Word": (16, False),
    "LongInt": (32, True), "Cardinal": (32, False), "Int64": (64, True), "QWord": (64, False),
}


def edges(name):
    bits, signed = INTEGERS[name]
    if signed:
        return [-2 ** (bits - 1), -5, -1, 0, 1, 2 ** (bits - 1) - 1]
    return [0, 1, 5, 2 ** (bits - 1) - 1, 2 ** (bits - 1), 2 ** bits - 1]


COUNTS = [31, 32, 63, 64]
BINARY = ["+", "-", "*", "/", "div", "mod", "and", "or", "xor", "shl", "shr", "=", "<>", "<", "<=", ">", ">="]
COMPARISONS = ["=", "<>", "<", "<=", ">", ">="]
UNARY = ["-", "not", "Abs", "Sqr", "Succ", "Pred", "Odd", "Lo", "Hi", "Ord"] + list(INTEGERS)

REALS = {
    "Single": ["0.1", "-1.5", "2.5", "16777217.0", "3.4e38", "1e300"],
    "Double": ["0.1", "-2.5", "3.5", "1e300", "-9223372036854775808.0", "9007199254740993.0"],
    "Currency": ["0.0015", "-2.5", "1.5", "1000000000", "922337203685477.5807", "-922337203685477.5807",
                 "-922337203685477.5808"],
}
REAL_UNARY = ["-", "Abs", "Sqr", "Trunc", "Round", "Int", "Frac", "Single", "Double"]
REAL_BINARY = ["+", "-", "*", "/"] + COMPARISONS
MIXED_INTEGERS = {"LongInt": [-2 ** 31, 3], "Cardinal": [4000000000], "Int64": [-2 ** 63, 2 ** 62 + 1],
                  "QWord": [2 ** 64 - 1]}
ORDINALS = {
    "Boolean": ["False", "True"], "ByteBool": ["False", "True"], "LongBool": ["False", "True"],
    "Char": ["#0", "'A'", "#255"], "TEnum": ["e0", "e1", "e2"],
}
ORDINAL_BINARY = {"Boolean": ["and", "or", "xor"] + COMPARISONS, "ByteBool": ["and", "or", "xor"] + COMPARISONS,
                  "LongBool": ["and", "or", "xor"] + COMPARISONS, "Char": COMPARISONS, "TEnum": COMPARISONS}
ORDINAL_UNARY = {"Boolean": ["not", "Ord"], "ByteBool": ["not", "Ord"], "LongBool": ["not", "Ord"],
                 "Char": ["Ord", "Succ", "Pred"], "TEnum": ["Ord", "Succ", "Pred"]}

CONFIGS = [(checks, level) for checks in ("{$R-}{$Q-}", "{$R+}{$Q+}") for level in ("-O-", "-O2")]
FORMS_2 = ["cc", "cv", "vc", "vv"]


class Operand:
    def __init__(self, type_name, text, value):
        self.type_name, self.text, self.value = type_name, text, value

    def constant(self):
        if self.type_name in ("Boolean", "Char", "TEnum"):
            return self.text
        return f"{self.type_name}({self.text})"


class Case:
    """One expression: an operator on one or two operands, with the family and operator it is counted under."""

    def __init__(self, family, operator, operands):
        self.family, self.operator, self.operands = family, operator, operands

    def forms(self):
        return FORMS_2 if len(self.operands) == 2 else ["c", "v"]

    def expression(self, form, variable):
        texts = [variable(operand) if kind == "v" else operand.constant() for kind, operand in
                 zip(form, self.operands)]
        operator = self.operator
        if len(texts) == 1:
            if operator in ("-", "not"):
                return f"{operator} {texts[0]}"
            if self.operands[0].type_name == "TEnum" and operator in ("Succ", "Pred"):
                return f"Ord({operator}({texts[0]}))"
            return f"{operator}({texts[0]})"
        return f"{texts[0]} {operator} {texts[1]}"

    def exact(self):
        """The exact value of an integer expression of constants, where the dialect computes one."""
        if self.family != "integer":
            return None
        if len(self.operands) == 1:
            a = self.operands[0].value
            return {"-": -a, "not": -1 - a, "Abs": abs(a), "Sqr": a * a, "Succ": a + 1, "Pred": a - 1}.get(
                self.operator)
        a, b = (operand.value for operand in self.operands)
        if self.operator in ("div", "mod"):
            if b == 0:
                return None
            quotient = (abs(a) // abs(b)) * (1 if (a < 0) == (b < 0) else -1)
            return quotient if self.operator == "div" else a - b * quotient
        if self.operator == "shl":
            return a << b if 0 <= b < 64 else None
        return {"+": a + b, "-": a - b, "*": a * b}.get(self.operator)

    def wrapped(self):
        """What the operation gives on variables, computed in the type that the operands are brought to."""
        if self.family != "integer" or len(self.operands) != 2 or self.operator not in ("div", "mod", "+", "-", "*",
                                                                                         "shl"):
            return None
        left, right = (INTEGERS[operand.type_name] for operand in self.operands)
        if self.operator == "shl":
            # A value of up to 32 bits is shifted in 32 bits, by the count modulo the width.
            bits = max(left[0], 32)
            a, b = (operand.value for operand in self.operands)
            return wrap(a << (b % bits), bits, left[1])
        if self.operator in ("div", "mod"):
            bits, signed = max(left[0], right[0], 32), left[1] or right[1]
            if 32 in (left[0], right[0]) and bits == 32 and not (left[1] and right[1]):
                bits, signed = (32, False) if not left[1] and not right[1] else (64, True)
        else:
            bits = 64 if 64 in (left[0], right[0]) else 32
            signed = left[1] or right[1] or self.operator == "-"
            if bits == 64 and not (left[0] == 64 and left[1]) and not (right[0] == 64 and right[1]):
                signed = False
            elif bits == 32 and signed and (32, False) in (left, right):
                bits = 64
        a, b = (wrap(operand.value, bits, signed) for operand in self.operands)
        if self.operator in ("div", "mod"):
            if b == 0:
                return None
            quotient = (abs(a) // abs(b)) * (1 if (a < 0) == (b < 0) else -1)
            return wrap(quotient if self.operator == "div" else a - b * quotient, bits, signed)
        return wrap({"+": a + b, "-": a - b, "*": a * b}[self.operator], bits, signed)

    def currency_result(self, wrapped):
        """The image of a Currency operation, exact or as the variables wrap it; None for other operations."""
        if self.family != "currency" or self.label() not in ("+", "-", "*", "uSqr", "u-", "uAbs"):
            return None
        images = [currency_image(operand) for operand in self.operands]
        if any(math.isinf(image) for image in images):
            return None
        # A real beyond the range stops the program rather than wrap.
        if wrapped and any(operand.type_name in REALS and not in_int64(image)
                           for operand, image in zip(self.operands, images)):
            return None
        if wrapped:
            images = [wrap(image, 64, True) for image in images]
        if self.operator in ("Sqr", "*"):
            result = nearest(fractions.Fraction(images[0] * images[-1], 10000))
        elif len(images) == 1:
            result = -images[0] if self.operator == "-" else abs(images[0])
        else:
            result = images[0] + images[1] if self.operator == "+" else images[0] - images[1]
        return wrap(result, 64, True) if wrapped else result

    def beyond_currency(self):
        """Whether an exact Currency operation leaves Currency's range, in its result or in an operand."""
        exact = self.currency_result(wrapped=False)
        return exact is not None and not (in_int64(exact) and all(in_int64(currency_image(operand))
                                                                  for operand in self.operands))

    def answer(self):
        """The answer of a comparison with a Currency: that of the numbers, a real read as the nearest Currency."""
        if self.family != "currency" or self.operator not in COMPARISONS:
            return None
        a, b = (currency_image(operand) for operand in self.operands)
        holds = {"=": a == b, "<>": a != b, "<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b}[self.operator]
        return "TRUE" if holds else "FALSE"

    def label(self):
        return ("u" if len(self.operands) == 1 else "") + self.operator


def integer_cases():
    for left in INTEGERS:
        for right in INTEGERS:
            for operator in BINARY:
                rights = edges(right) + (COUNTS if operator in ("shl", "shr") and right == "Byte" else [])
                for a in edges(left):
                    for b in rights:
                        yield Case("integer", operator, [Operand(left, str(a), a), Operand(right, str(b), b)])
    for name in INTEGERS:
        for operator in UNARY:
            for a in edges(name):
                yield Case("integer", operator, [Operand(name, str(a), a)])


def real_cases():
    mixed = [Operand(name, str(value), value) for name, values in MIXED_INTEGERS.items() for value in values]
    reals = [Operand(name, text, None) for name, texts in REALS.items() for text in texts]
    for left in reals + mixed:
        for right in reals + mixed:
            if left.type_name in INTEGERS and right.type_name in INTEGERS:
                continue
            family = "currency" if "Currency" in (left.type_name, right.type_name) else "real"
            for operator in REAL_BINARY:
                yield Case(family, operator, [left, right])
    for operand in reals:
        for operator in REAL_UNARY:
            if operator in ("Single", "Double") and operand.type_name == "Currency":
                continue
            yield Case("currency" if operand.type_name == "Currency" else "real", operator, [operand])


def ordinal_cases():
    for name, texts in ORDINALS.items():
        operands = [Operand(name, text, None) for text in texts]
        for left in operands:
            for right in operands:
                for operator in ORDINAL_BINARY[name]:
                    yield Case("ordinal", operator, [left, right])
        for operand in operands:
            for operator in ORDINAL_UNARY[name]:
                yield Case("ordinal", operator, [operand])
    for name in ("Char", "TEnum"):
        for operand in ORDINALS[name]:
            yield Case("ordinal", "Ord", [Operand(name, operand, None)])


def all_cases():
    return list(integer_cases()) + list(real_cases()) + list(ordinal_cases())


# The program.

PRELUDE = """type TEnum = (e0, e1, e2);
var Start: LongInt;
function Show(Index: LongInt): Boolean;
begin
  Show := Index >= Start;
  if Show then Write(Index, ' ');
end;
"""
STATEMENTS_PER_ROUTINE = 100


class Program:
    """The text of one program and what each numbered statement prints."""

    def __init__(self, cases, checks):
        self.variables = {}
        self.initialisers = []
        self.statements = []  # (index, case, form)
        lines = []
        for case in cases:
            for form in case.forms():
                text = case.expression(form, self.variable)
                lines.append(f"  if Show({len(self.statements)}) then WriteLn({text});")
                self.statements.append((case, form))
        self.text, self.line_of = self.assemble(lines, checks)

    def variable(self, operand):
        key = (operand.type_name, operand.text)
        if key not in self.variables:
            name = f"v{len(self.variables)}"
            self.variables[key] = name
            if operand.type_name in ("Single", "Double"):
                # Through a Double variable, so that the conversion is made at run time.
                self.initialisers.append(f"  d := {operand.text}; {name} := d;")
            else:
                self.initialisers.append(f"  {name} := {operand.constant()};")
        return self.variables[key]

    def assemble(self, lines, checks):
        head = ["program folds;", checks, *PRELUDE.splitlines(), "var d: Double;"]
        head += [f"  {name}: {type_name};" for (type_name, _), name in self.variables.items()]
        # Single(1e300) is +Inf, as the variables hold it, and no range error.
        head += ["{$R-}{$Q-}", "procedure Initialise;", "begin", *self.initialisers, "end;", checks]
        text, line_of = list(head), {}
        for first in range(0, len(lines), STATEMENTS_PER_ROUTINE):
            text += [f"procedure Part{first};", "begin"]
            for index in range(first, min(first + STATEMENTS_PER_ROUTINE, len(lines))):
                text.append(lines[index])
                line_of[len(text)] = index
            text.append("end;")
        text += ["var Code: Word;", "begin", "  Val(ParamStr(1), Start, Code);", "  Initialise;"]
        text += [f"  Part{first};" for first in range(0, len(lines), STATEMENTS_PER_ROUTINE)]
        text += ["end."]
        return text, line_of


def run(command, folder, timeout=600):
    environment = dict(os.environ, QEMU_LD_PREFIX=os.environ.get("QEMU_LD_PREFIX", "/usr/arm-linux-gnueabi"))
    result = subprocess.run(command, cwd=folder, capture_output=True, encoding="latin-1", timeout=timeout,
                            env=environment, stdin=subprocess.DEVNULL)
    return result


ERROR_LINE = re.compile(r"^folds\.pp\((\d+)(?:,\d+)?\) (?:Error|Fatal): (.*)$", re.M)


def build(program, folder, level):
    """Compiles the program, leaving out each statement that is refused. Gives what each of those gets instead."""
    refused = {}
    text = list(program.text)
    while True:
        (folder / "folds.pp").write_text("\n".join(text) + "\n", encoding="latin-1")
        result = run(["kvrarm", "-Tlinux", "-Se100000", "-B", level, "folds.pp"], folder)
        if result.returncode == 0:
            return refused
        errors = [(int(line), message) for line, message in ERROR_LINE.findall(result.stdout + result.stderr)
                  if int(line) in program.line_of and program.line_of[int(line)] not in refused]
        if not errors:
            raise RuntimeError(f"kvrarm {level} refused the program: {(result.stdout + result.stderr)[-2000:]}")
        for line, message in errors:
            refused[program.line_of[line]] = "refused: " + message.strip()
            text[line - 1] = "  ;"


def execute(program, folder, refused):
    printed = {}
    start = 0
    count = len(program.statements)
    while start < count:
        result = run(["qemu-arm", "./folds", str(start)], folder)
        last = start - 1
        for line in result.stdout.splitlines():
            index, _, value = line.partition(" ")
            if not index.isdigit():
                continue
            last = int(index)
            printed[last] = value.strip()
        if result.returncode == 0:
            break
        error = re.search(r"Runtime error (\d+)", result.stderr)
        if last < start:
            raise RuntimeError(f"the program stopped before statement {start}: {result.stderr[-300:]}")
        printed[last] = f"run-time error {error[1] if error else result.returncode}"
        start = last + 1
    for index, message in refused.items():
        printed[index] = message
    return printed


def measure(job):
    cases, checks, level, keep = job
    program = Program(cases, checks)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="folds"))
    try:
        refused = build(program, folder, level)
        printed = execute(program, folder, refused)
    except Exception as error:  # a refused program or one that does not end is counted against all of its cases
        printed = {index: "not measured" for index in range(len(program.statements))}
        print(f"not measured: {error}", file=sys.stderr)
        keep = True
    if keep:
        print(f"kept {folder}", file=sys.stderr)
    else:
        shutil.rmtree(folder)
    outcomes = collections.defaultdict(dict)
    for index, (case, form) in enumerate(program.statements):
        outcomes[id(case)][form] = printed.get(index, "nothing printed")
    return [(case, outcomes[id(case)]) for case in cases]


# The judgement.

def wrap(value, bits, signed):
    value %= 2 ** bits
    return value - 2 ** bits if signed and value >= 2 ** (bits - 1) else value


def nearest(value):
    """The integer nearest to a fraction, ties to even."""
    whole, rest = divmod(value.numerator, value.denominator)
    if 2 * rest > value.denominator or (2 * rest == value.denominator and whole % 2):
        whole += 1
    return whole


def in_int64(value):
    return -2 ** 63 <= value < 2 ** 63


def currency_image(operand):
    """The operand in ten-thousandths as a Currency operation takes it: a real rounded to nearest, without a limit;
    an infinity as one beyond every image."""
    if operand.type_name in INTEGERS:
        return operand.value * 10000
    if operand.type_name == "Currency":
        return nearest(fractions.Fraction(operand.text) * 10000)
    value = float(operand.text)
    if operand.type_name == "Single":
        value = single(value)
    if math.isinf(value):
        return math.copysign(math.inf, value)
    return nearest(fractions.Fraction(value) * 10000)


def currency_text(image):
    """A Currency as Write prints it."""
    return ("-" if image < 0 else "") + f"{abs(image) // 10000}.{abs(image) % 10000:04d}"


def exact_currency_refused(case, printed, variables, constant):
    """An exact Currency operation beyond Currency's range, refused as a constant where the variables wrap. With a
    variable among the operands only the constant operand can be refused, so it must be the one beyond the range."""
    if not case.beyond_currency() or not printed.startswith("refused: Overflow"):
        return False
    if constant is not None and in_int64(currency_image(constant)):
        return False
    wrapped = case.currency_result(wrapped=True)
    return wrapped is not None and variables == currency_text(wrapped)


UNDECIDED = "undecided"


def judge_currency(case, printed, variables, constant):
    """The class of a Currency form where the numbers decide it, or UNDECIDED."""
    if case.answer() is not None:
        if printed == variables == case.answer():
            return None
        return (variables == case.answer() and judge_refusal(case, printed, variables)) or "DIFFERS"
    if not is_refusal(variables) and exact_currency_refused(case, printed, variables, constant):
        return "exact Currency beyond its range"
    return UNDECIDED


def wraps_to(value, printed):
    try:
        number = int(printed)
    except ValueError:
        return False
    for bits in (8, 16, 32, 64):
        low = value % 2 ** bits
        if number in (low, low - 2 ** bits):
            return True
    return False


def is_refusal(printed):
    return printed.startswith(("refused", "run-time error"))


def judge_common(case, printed, variables, constant=None):
    """The class of any form where no rule of its kind is needed, or UNDECIDED."""
    if "not measured" in (printed, variables):
        return "NOT MEASURED"
    if (verdict := judge_currency(case, printed, variables, constant)) != UNDECIDED:
        return verdict
    if printed == variables or (is_refusal(printed) and is_refusal(variables)):
        return None
    return UNDECIDED


def judge(case, constant, variables):
    """The class of the constant form against the variables: None when they agree."""
    if (verdict := judge_common(case, constant, variables)) != UNDECIDED:
        return verdict
    exact = case.exact()
    if exact is not None:
        wrapped = wraps_to(exact, variables) or variables.startswith("run-time error") or \
            variables == str(case.wrapped())
        if -2 ** 63 <= exact < 2 ** 64 and constant == str(exact) and wrapped:
            return f"exact {case.label()}"
        if not -2 ** 63 <= exact < 2 ** 64 and constant.startswith("refused: Overflow") and wrapped:
            return f"exact {case.label()} beyond 64 bits"
        if case.operator == "shl" and not -2 ** 63 <= exact < 2 ** 64 and wrapped and \
                constant in (str(exact % 2 ** 64), str(exact % 2 ** 64 - 2 ** 64)):
            return "exact shl keeps the low 64 bits"
    if case.family == "ordinal" and case.operator in ("Succ", "Pred") and constant.startswith("refused: range"):
        return f"{case.operator} leaves the enumeration"
    if case.family == "real" and case.operator == "Sqr" and case.operands[0].type_name == "Single":
        x = single(float(case.operands[0].text))
        if close(constant, x * x) and (close(variables, single(x * x))):
            return "Sqr of a Single constant is a Double"
    return judge_refusal(case, constant, variables) or "DIFFERS"


def judge_refusal(case, constant, variables):
    """The rules by which a constant form is refused where the variables give a value."""
    if case.operator == "/" and constant.startswith("refused: Division by zero") and re.search("Inf|Nan", variables):
        return "x / 0 is refused under the checks"
    # A Currency quotient is a real.
    real_result = case.family == "real" or (case.family == "currency" and case.operator == "/")
    if constant.startswith("refused: range check"):
        beyond = any(operand.type_name == "Single" and abs(float(operand.text)) > 3.4028234663852886e38
                     for operand in case.operands)
        if beyond or (real_result and "Inf" in variables):
            return "a real constant beyond its type is refused under the checks"
    return None


def single(value):
    try:
        return struct.unpack("f", struct.pack("f", value))[0]
    except OverflowError:
        return math.copysign(math.inf, value)


def close(printed, value):
    """Whether the printed real is the value, to the digits that are printed."""
    try:
        number = float(printed)
    except ValueError:
        return False
    return number == value or abs(number - value) <= abs(value) * 1e-7


def judge_mixed(case, form, printed, variables):
    """The class of a form with one constant against the variables: None when they agree."""
    constant, other = case.operands if form == "cv" else reversed(case.operands)
    if (verdict := judge_common(case, printed, variables, constant)) != UNDECIDED:
        return verdict
    # A constant that the unsigned type holds is taken as one of that type: the result wraps, or overflows.
    if case.family == "integer" and other.type_name in ("Cardinal", "QWord") and constant.value >= 0 and \
            case.exact() is not None:
        bits = INTEGERS[other.type_name][0]
        overflows = not 0 <= case.exact() < 2 ** bits and printed.startswith("run-time error")
        if overflows or printed == str(wrap(case.exact(), bits, False)):
            return f"constant >= 0 with {other.type_name} {case.label()}"
    # The other operand is not evaluated, nor its conversion checked.
    if case.operator == "*" and constant.value == 0 and printed == "0":
        return "a product with 0 is 0"
    return judge_refusal(case, printed, variables) or "DIFFERS"


def types_of(case):
    return " ".join(operand.type_name for operand in case.operands)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sample", type=int, default=0, help="measure this many cases, chosen at random")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 4))
    parser.add_argument("--per-program", type=int, default=1500)
    parser.add_argument("--families", default="integer,real,ordinal,currency")
    parser.add_argument("--show", type=int, default=5, help="examples of each class of disagreement")
    parser.add_argument("--keep", action="store_true", help="keep the programs' folders")
    arguments = parser.parse_args()

    families = set(arguments.families.split(","))
    cases = [case for case in all_cases() if case.family in families]
    if arguments.sample:
        cases = random.Random(arguments.seed).sample(cases, min(arguments.sample, len(cases)))
    chunks = [cases[first:first + arguments.per_program] for first in range(0, len(cases), arguments.per_program)]
    jobs = [(chunk, checks, level, arguments.keep) for checks, level in CONFIGS for chunk in chunks]

    table = collections.Counter()
    examples = collections.defaultdict(list)
    differing_forms = collections.Counter()
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        for (chunk, checks, level, _), results in zip(jobs, pool.map(measure, jobs)):
            for case, outcome in results:
                reference = outcome.get("vv", outcome.get("v"))
                for form, printed in outcome.items():
                    if form in ("vv", "v"):
                        continue
                    verdict = judge(case, printed, reference) if form in ("cc", "c") else \
                        judge_mixed(case, form, printed, reference)
                    key = (case.family, verdict or "agree", f"{checks} {level}")
                    table[key] += 1
                    if verdict in ("DIFFERS", "NOT MEASURED"):
                        differing_forms[(case.family, case.label(), form)] += 1
                    if verdict in ("DIFFERS", "NOT MEASURED") and len(examples[(case.family, case.label())]) < arguments.show:
                        examples[(case.family, case.label())].append(
                            f"{checks} {level} {form}: {case.expression(form, lambda o: f'v[{o.text}]')}"
                            f"  [{types_of(case)}]"
                            f"  {printed}  against  {reference}")

    print(f"{len(cases)} expressions, {sum(table.values())} cases")
    width = max(len(verdict) for _, verdict, _ in table)
    header = f"{'family':10} {'class':{width}}" + "".join(f"{checks + ' ' + level:>22}" for checks, level in CONFIGS)
    print(header)
    for family, verdict in sorted({(family, verdict) for family, verdict, _ in table}):
        counts = "".join(f"{table[(family, verdict, f'{checks} {level}')]:>22}" for checks, level in CONFIGS)
        print(f"{family:10} {verdict:{width}}{counts}")
    differing = sum(count for (_, verdict, _), count in table.items() if verdict == "DIFFERS")
    for (family, label), shown in sorted(examples.items()):
        forms = ", ".join(f"{form} {count}" for (f, l, form), count in sorted(differing_forms.items())
                          if (f, l) == (family, label))
        print(f"\n{family} {label} ({forms}):")
        for line in shown:
            print("  " + line)
    print(f"\n{differing} disagreements")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
