"""Random, well-defined Pascal programs, each with a twin in GNU C that must print the same.

Everything is generated as a pair of texts. The twin computes in 128 bits and then cuts to size, and the Pascal side
casts every result, so neither leans on its language's rules of promotion. Functions have no side effects, which makes
the order of evaluation immaterial; procedures change their var parameters and the globals.

No expression but a constant is folded to one: x * 0 and a comparison with a constant at or beyond the bounds of the
other side's type would be, and 64-bit constant arithmetic that overflows is refused. So no constant is 0 in a product,
and a truth value that is counted compares with no constant.
"""
import collections
import random

Type = collections.namedtuple("Type", "pascal c bits signed")
Code = collections.namedtuple("Code", "pascal c")
Place = collections.namedtuple("Place", "pascal c type")
Routine = collections.namedtuple("Routine", "name parameters result cost")

TYPES = [Type("Byte", "uint8_t", 8, False), Type("ShortInt", "int8_t", 8, True),
         Type("Word", "uint16_t", 16, False), Type("SmallInt", "int16_t", 16, True),
         Type("LongWord", "uint32_t", 32, False), Type("LongInt", "int32_t", 32, True),
         Type("QWord", "uint64_t", 64, False), Type("Int64", "int64_t", 64, True)]
BYTE, LONGWORD, LONGINT, QWORD, INT64 = TYPES[0], TYPES[4], TYPES[5], TYPES[6], TYPES[7]
COMPARISONS = {"=": "==", "<>": "!=", "<": "<", "<=": "<=", ">": ">", ">=": ">="}
OPERATORS = {"+": "+", "-": "-", "*": "*", "and": "&", "or": "|", "xor": "^"}
COST_LIMIT = 3000


def holds(wide, narrow):
    """Whether every value of narrow is one of wide, so that Pascal widens it without a cast."""
    return wide.bits > narrow.bits and (wide.signed or not narrow.signed)


PASCAL_PRELUDE = """{$mode objvlt}{$inline on}{$Q-,R-}
program random_program;
var Hash, Ticks: LongWord; Small: set of 0..31; Large: set of Byte;
procedure Mix(Value: QWord);
begin Hash := LongWord((Hash xor LongWord(Value)) * 16777619) + LongWord(Value shr 32) end;
function Tick(Value: Boolean): Boolean;
begin Inc(Ticks); Result := Value end;
"""
C_PRELUDE = """#include <stdint.h>
int printf(const char*, ...);
typedef __int128 wide; typedef unsigned __int128 uwide;
uint32_t Hash, Ticks; _Bool Small[32], Large[256];
void Mix(uint64_t value) { Hash = (Hash ^ (uint32_t)value) * 16777619u + (uint32_t)(value >> 32); }
int Tick(int value) { ++Ticks; return value; }
"""


def cast(type, code):
    return Code(f"{type.pascal}({code.pascal})", f"(({type.c})({code.c}))")


def join(codes, pascal_separator="\n", c_separator="\n"):
    return Code(pascal_separator.join(code.pascal for code in codes), c_separator.join(code.c for code in codes))


def number(value):
    return Code(f"({value})", f"({value})")


def masked(code, mask):
    return Code(f"({code.pascal} and {mask})", f"({code.c} & {mask})")


class Scope:
    """What the statements of one routine may read, write and call, and what they have cost so far."""

    def __init__(self, readable, writable, routines, pure):
        self.readable, self.writable, self.routines, self.pure = readable, writable, routines, pure
        self.cost, self.repeats, self.depth = 0, 1, 0
        self.counters = [LONGINT, LONGINT]

    def afford(self, routine):
        affordable = self.cost + routine.cost * self.repeats < COST_LIMIT
        self.cost += routine.cost * self.repeats * affordable
        return affordable


class Generator:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.names = 0
        self.scalars, self.fields, self.arrays, self.bit_fields = [], [], [], []

    def fresh(self, prefix):
        self.names += 1
        return f"{prefix}{self.names}"

    def chance(self, probability):
        return self.random.random() < probability

    def any_type(self):
        return self.random.choice(TYPES + [LONGINT, LONGWORD])

    # Expressions

    def constant(self, type, nonzero=False):
        value = self.random.choice([self.random.randrange(-4, 17), self.random.getrandbits(type.bits),
                                    (1 << self.random.randrange(type.bits)) - self.random.randrange(2),
                                    self.random.getrandbits(8) << self.random.randrange(type.bits)])
        value = value % (1 << type.bits) or int(nonzero)
        spelt = value - (1 << type.bits) if type.signed and value >> type.bits - 1 else value
        return cast(type, Code(f"${value:X}" if type.bits == 64 else str(spelt), f"{value}ull"))

    def element(self, scope):
        name, type = self.random.choice(self.arrays)
        index = masked(cast(BYTE, self.random.choice(scope.readable)), 7)
        return Place(f"{name}[{index.pascal}]", f"{name}[{index.c}]", type)

    def leaf(self, scope):
        if self.chance(0.7):
            return self.random.choice(scope.readable)
        return self.random.choice([self.element(scope), self.random.choice(self.fields),
                                   self.random.choice(self.bit_fields)[0]])

    def operand(self, scope, type, depth, nonzero=False):
        return self.constant(type, nonzero) if self.chance(0.3) else self.expression(scope, type, depth)

    def widened(self, scope, type, depth):
        """An operand of the type or, now and then, of a narrower one that the assignment or call widens."""
        narrower = [other for other in TYPES if holds(type, other)]
        if narrower and self.chance(0.25):
            return self.operand(scope, self.random.choice(narrower), depth)
        return self.operand(scope, type, depth)

    def arithmetic(self, scope, type, depth):
        operator = self.random.choice(list(OPERATORS))
        operands = [self.expression(scope, type, depth), self.operand(scope, type, depth, operator == "*")]
        if type.bits < 64 and self.chance(0.3):
            operands[1] = self.expression(scope, self.random.choice(TYPES[:6]), depth)
        left, right = self.random.sample(operands, 2)
        return Code(f"{left.pascal} {operator} {right.pascal}", f"(uwide){left.c} {OPERATORS[operator]} (uwide){right.c}")

    def division(self, scope, type, depth):
        pascal, c = self.random.choice([("div", "/"), ("mod", "%")])
        left, right = self.expression(scope, type, depth), self.expression(scope, type, depth)
        right = cast(type, Code(f"{right.pascal} or 1", f"{right.c} | 1"))
        if self.chance(0.5):
            right = number(self.random.choice([2, 3, 4, 7, 8, 10, 64, 100] + [-2, -5, -8] * type.signed))
        return Code(f"{left.pascal} {pascal} {right.pascal}", f"(wide){left.c} {c} (wide){right.c}")

    def shift(self, scope, type, depth):
        """Both directions are logical, in 32 or 64 bits; a constant would be shifted in 64, so a leaf is used."""
        width = QWORD if type.bits == 64 else LONGWORD
        pascal, c = self.random.choice([("shl", "<<"), ("shr", ">>")])
        left = cast(type, self.leaf(scope)) if type.signed else self.expression(scope, type, depth)
        count = masked(self.expression(scope, BYTE, depth), width.bits - 1)
        if self.chance(0.6):
            count = number(self.random.randrange(width.bits))
        return Code(f"{left.pascal} {pascal} {count.pascal}", f"({width.c}){left.c} {c} {count.c}")

    def unary(self, scope, type, depth):
        pascal, c = self.random.choice([("not ", "~"), ("-", "-")] if type != QWORD else [("not ", "~")])
        operand = self.expression(scope, type, depth)
        return Code(f"{pascal}{operand.pascal}", f"{c}(uwide){operand.c}")

    def conversion(self, scope, _, depth):
        return self.expression(scope, self.any_type(), depth)

    def truth_value(self, scope, _, depth):
        condition = self.condition(scope, depth, foldable=False)
        return Code(f"Ord({condition.pascal})", condition.c)

    def function_call(self, scope, type, depth):
        functions = [routine for routine in scope.routines[-12:] if routine.result]
        function = self.random.choice(functions) if functions else None
        if not function or not scope.afford(function):
            return self.arithmetic(scope, type, depth)
        arguments = join([self.widened(scope, t, min(depth, 1)) for t, _ in function.parameters], ", ", ", ")
        return Code(f"{function.name}({arguments.pascal})", f"{function.name}({arguments.c})")

    def expression(self, scope, type, depth):
        if depth <= 0 or self.chance(0.15):
            leaf = self.leaf(scope)
            return Code(leaf.pascal, f"(({type.c}){leaf.c})") if leaf.type == type else cast(type, leaf)
        form = self.random.choices([self.arithmetic, self.division, self.shift, self.unary, self.conversion,
                                    self.truth_value, self.function_call], [8, 2, 3, 1, 2, 1, 1])[0]
        return cast(type, form(scope, type, depth - 1))

    def ranges(self, low, high, count):
        """Disjoint ranges, most of them single values."""
        bounds = sorted(self.random.sample(range(low, high + 1), 2 * count))
        return [(a, b if self.chance(0.3) else a) for a, b in zip(bounds[::2], bounds[1::2])]

    def membership(self, scope, depth):
        value = self.expression(scope, self.random.choice(TYPES[:6]), depth)
        if self.chance(0.5):
            name, size = self.random.choice([("Small", 32), ("Large", 256)])
            return Code(f"({value.pascal} in {name})",
                        f"({{ wide x = {value.c}; x >= 0 && x < {size} && {name}[(int)x]; }})")
        ranges = self.ranges(0, self.random.choice([31, 255]), self.random.randint(1, 7))
        tests = " || ".join(f"(x >= {a} && x <= {b})" for a, b in ranges)
        return Code(f"({value.pascal} in [{', '.join(f'{a}..{b}' for a, b in ranges)}])",
                    f"({{ wide x = {value.c}; {tests}; }})")

    def set_comparison(self, scope):
        """A set against a range whose bounds are known at run time, or against the other set."""
        name = self.random.choice(["Small", "Large"])
        first, last = (masked(cast(BYTE, self.random.choice(scope.readable)), 255) for _ in range(2))
        right = Code(f"[{first.pascal}..{last.pascal}]", f"(e >= {first.c} && e <= {last.c})")
        if self.chance(0.3):
            right = Code("Large", "Large[e]") if name == "Small" else Code("Small", "(e < 32 && Small[e])")
        left = "(e < 32 && Small[e])" if name == "Small" else "Large[e]"
        operator, each = self.random.choice([("=", "{} == {}"), ("<>", "{} == {}"), ("<=", "!{} || {}"),
                                             (">=", "{} || !{}")])
        every = f"({{ int all = 1; for (int e = 0; e < 256; ++e) all &= {each.format(left, right.c)}; all; }})"
        return Code(f"({name} {operator} {right.pascal})", f"({'!' * (operator == '<>')}{every})")

    def condition(self, scope, depth, foldable=True):
        if depth > 0 and self.chance(0.35):
            pascal, c = self.random.choice([("and", "&&"), ("or", "||"), ("xor", "!="), ("and not", "&& !")])
            left, right = (self.condition(scope, depth - 1, foldable) for _ in range(2))
            return Code(f"({left.pascal} {pascal} {right.pascal})", f"({left.c} {c} {right.c})")
        if self.chance(0.15):
            return self.membership(scope, depth - 1)
        if self.chance(0.04):
            return self.set_comparison(scope)
        type = self.any_type()
        other = self.random.choice(TYPES[:6] + [INT64]) if type != QWORD and self.chance(0.3) else type
        operator = self.random.choice(list(COMPARISONS))
        left = self.expression(scope, type, depth - 1)
        right = self.operand(scope, other, depth - 1) if foldable else self.expression(scope, other, depth - 1)
        return Code(f"({left.pascal} {operator} {right.pascal})",
                    f"((wide){left.c} {COMPARISONS[operator]} (wide){right.c})")

    # Statements

    def assignment(self, scope):
        place = self.random.choice(scope.writable)
        if not scope.pure and self.chance(0.3):
            place = self.random.choice([self.element(scope), self.random.choice(self.fields)])
        value = self.widened(scope, place.type, self.random.randint(1, 3))
        return Code(f"{place.pascal} := {value.pascal};", f"{place.c} = {value.c};")

    def step(self, scope):
        place = self.random.choice(scope.writable)
        pascal, c = self.random.choice([("Inc", "+"), ("Dec", "-")])
        amount = self.widened(scope, place.type, 1)
        return Code(f"{pascal}({place.pascal}, {amount.pascal});", f"{place.c} = (uwide){place.c} {c} {amount.c};")

    def bit_field_assignment(self, scope):
        place, bits, low = self.random.choice(self.bit_fields)
        value = masked(self.expression(scope, LONGINT, 2), (1 << bits) - 1)
        return Code(f"{place.pascal} := {value.pascal} - {-low};", f"{place.c} = {value.c} - {-low};")

    def set_change(self, scope):
        name, size = self.random.choice([("Small", 32), ("Large", 256)])
        first, last = (masked(cast(BYTE, self.random.choice(scope.readable)), size - 1) for _ in range(2))
        if self.chance(0.5):
            pascal, c = self.random.choice([("Include", 1), ("Exclude", 0)])
            return Code(f"{pascal}({name}, {first.pascal});", f"{name}[{first.c}] = {c};")
        pascal, c = self.random.choice([("+", "|"), ("-", "& !"), ("*", "&"), ("><", "^")])
        return Code(f"{name} := {name} {pascal} [{first.pascal}..{last.pascal}];",
                    f"for (int e = 0; e < {size}; ++e) {name}[e] = {name}[e] {c} (e >= {first.c} && e <= {last.c});")

    def short_cut(self, scope):
        pascal, c = self.random.choice([("and", "&&"), ("or", "||")])
        left, right = self.condition(scope, 1), self.condition(scope, 1)
        return Code(f"if Tick({left.pascal}) {pascal} Tick({right.pascal}) then Mix(Ticks);",
                    f"if (Tick({left.c}) {c} Tick({right.c})) Mix(Ticks);")

    def procedure_call(self, scope):
        procedures = [routine for routine in scope.routines[-12:] if not routine.result]
        return self.call(scope, self.random.choice(procedures)) if procedures else self.assignment(scope)

    def call(self, scope, procedure):
        if not scope.afford(procedure):
            return self.assignment(scope)
        arguments = []
        for type, by_reference in procedure.parameters:
            if not by_reference:
                arguments.append(self.widened(scope, type, 1))
                continue
            place = self.random.choice([place for place in scope.writable if place.type == type])
            elements = [name for name, element in self.arrays if element == type]
            if elements and self.chance(0.3):
                name, index = self.random.choice(elements), masked(cast(BYTE, self.random.choice(scope.readable)), 7)
                place = Place(f"{name}[{index.pascal}]", f"{name}[{index.c}]", type)
            arguments.append(Code(place.pascal, f"&{place.c}"))
        arguments = join(arguments, ", ", ", ")
        return Code(f"{procedure.name}({arguments.pascal});", f"{procedure.name}({arguments.c});")

    def block(self, scope, count=None, tail=Code("", "")):
        scope.depth += 1
        body = join([self.statement(scope) for _ in range(count or self.random.randint(1, 3))] + [tail])
        scope.depth -= 1
        return Code(f"begin\n{body.pascal}end", f"{{\n{body.c}}}")

    def choice(self, scope):
        condition, first, second = self.condition(scope, 2), self.block(scope), self.block(scope)
        if self.chance(0.5):
            return Code(f"if {condition.pascal} then {first.pascal};", f"if ({condition.c}) {first.c}")
        return Code(f"if {condition.pascal} then {first.pascal} else {second.pascal};",
                    f"if ({condition.c}) {first.c} else {second.c}")

    def case(self, scope):
        type = self.any_type()
        spread = self.random.choice([13, 31, 127])
        selector = self.expression(scope, type, 1)
        selector = cast(type, Code(f"{selector.pascal} mod {spread}", f"{selector.c} % {spread}"))
        arms = [(a, b, self.block(scope, 1))
                for a, b in self.ranges(-spread * type.signed, spread, self.random.randint(1, 7))]
        fallback = self.block(scope, 1)
        return Code(f"case {selector.pascal} of\n" + "".join(f"{a}..{b}: {arm.pascal};\n" for a, b, arm in arms) +
                    f"else {fallback.pascal} end;",
                    f"{{ wide x = {selector.c};\n" +
                    "".join(f"if (x >= {a} && x <= {b}) {arm.c} else\n" for a, b, arm in arms) + f"{fallback.c} }}")

    def loop(self, scope):
        counter, rounds = f"i{scope.depth}", self.random.randint(1, 5)
        type = scope.counters[scope.depth - 1]
        bounds = self.chance(0.25)
        if bounds:
            # Known only at run time, read once before the first round, often crossed so that no round is run, and
            # often at an end of the counter's type, where a step past the last round would wrap.
            low, high = -(1 << type.bits - 1) * type.signed, (1 << type.bits - type.signed) - 1
            start = self.random.choice([low, high - 3, -type.signed])
            first, last = (cast(type, Code(f"{start} + (LongInt({leaf.pascal}) and 3)",
                                           f"{start}ll + ((int32_t){leaf.c} & 3)"))
                           for leaf in (self.leaf(scope), self.leaf(scope)))
            rounds = 4
        scope.repeats *= rounds
        scope.readable.append(Place(counter, counter, type))
        condition, jump = self.condition(scope, 1), self.random.choice(["break", "continue"])
        leave = Code(f"if {condition.pascal} then {jump};\n", f"if ({condition.c}) {jump};\n")
        body = self.block(scope, tail=join([leave, self.assignment(scope)]) if self.chance(0.4) else Code("", ""))
        scope.readable.pop()
        scope.repeats //= rounds
        up = f"for ({counter} = 1; {counter} <= {rounds}; ++{counter}) {body.c}"
        down = f"for ({counter} = {rounds}; {counter} >= 1; --{counter}) {body.c}"
        if bounds:
            low, high, step = f"l{scope.depth}", f"h{scope.depth}", f"k{scope.depth}"
            limits = f"wide {low} = {first.c}, {high} = {last.c};"
            return self.random.choice([
                Code(f"for {counter} := {first.pascal} to {last.pascal} do {body.pascal};",
                     f"{{ {limits} for (wide {step} = {low}; {step} <= {high}; ++{step}) "
                     f"{{ {counter} = {step}; {body.c} }} }}"),
                Code(f"for {counter} := {last.pascal} downto {first.pascal} do {body.pascal};",
                     f"{{ {limits} for (wide {step} = {high}; {step} >= {low}; --{step}) "
                     f"{{ {counter} = {step}; {body.c} }} }}")])
        return self.random.choice([
            Code(f"for {counter} := 1 to {rounds} do {body.pascal};", up),
            Code(f"for {counter} := {rounds} downto 1 do {body.pascal};", down),
            Code(f"{counter} := 0; while {counter} < {rounds} do begin Inc({counter}); {body.pascal} end;", up),
            Code(f"{counter} := {rounds + 1}; repeat Dec({counter}); {body.pascal} until {counter} = 1;", down)])

    def statement(self, scope):
        scope.cost += scope.repeats
        forms = {self.assignment: 8, self.step: 2}
        if not scope.pure:
            forms |= {self.bit_field_assignment: 1, self.set_change: 1, self.short_cut: 1, self.procedure_call: 2}
        if scope.depth < 3:
            forms |= {self.choice: 2, self.case: 0.5, self.loop: 2}
        return self.random.choices(list(forms), list(forms.values()))[0](scope)

    # Declarations

    def variables(self, prefix, types):
        places = [Place(name := self.fresh(prefix), name, type) for type in types]
        return places, join([Code(f"{p.pascal}: {p.type.pascal};", f"{p.type.c} {p.c};") for p in places], " ", " ")

    def globals(self):
        self.scalars, scalars = self.variables("g", TYPES + [self.any_type() for _ in range(4)])
        self.arrays = [(self.fresh("a"), self.any_type()) for _ in range(3)]
        arrays = [Code(f"{name}: array[0..7] of {t.pascal};", f"{t.c} {name}[8];") for name, t in self.arrays]
        fields, packed = self.variables("f", [self.any_type() for _ in range(6)])
        self.fields = [Place(f"Tight.{field.pascal}", field.c, field.type) for field in fields]

        def bit_range():
            bits = self.random.randint(1, 31)
            low = -(1 << bits - 1) * self.random.randrange(2)
            return bits, low, f"{low}..{low + (1 << bits) - 1}"

        members = [(self.fresh("b"), *bit_range()) for _ in range(5)]
        self.bit_fields = [(Place(f"Bits.{name}", name, None), bits, low) for name, bits, low, _ in members]
        bits, low, element = bit_range()
        self.bit_fields += [(Place(f"Row[{i}]", f"Row[{i}]", None), bits, low) for i in range(5)]
        return join([Code("var", ""), scalars, *arrays, Code(f"Tight: packed record {packed.pascal} end;", packed.c),
                     Code(f"Bits: bitpacked record {' '.join(f'{m[0]}: {m[3]};' for m in members)} end;",
                          " ".join(f"int32_t {m[0]};" for m in members)),
                     Code(f"Row: bitpacked array[0..4] of {element};", "int32_t Row[5];")])

    def routine(self, outer, statements, nesting=2):
        pure = outer.pure or self.chance(0.5)
        name, result = self.fresh("r"), self.any_type() if pure else None
        parameters = [(self.any_type(), not pure and self.chance(0.3)) for _ in range(self.random.randint(1, 8))]
        formals = [Place(n := self.fresh("p"), f"(*{n})" if by_reference else n, t) for t, by_reference in parameters]
        locals, declared = self.variables("v", [self.any_type() for _ in range(self.random.choice([1, 3, 6, 18]))])

        scope = Scope(outer.readable + formals, formals + locals + ([] if pure else outer.writable),
                      list(outer.routines[-12:]), pure)
        scope.counters = [self.random.choice(TYPES[:6] + [LONGINT]) for _ in range(2)]
        counters = join([Code(f"i{depth}: {type.pascal};", f"{type.c} i{depth};")
                         for depth, type in enumerate(scope.counters, 1)], " ", " ")
        starts = [(local, self.operand(scope, local.type, 1)) for local in locals]
        starts = join([Code(f"{p.pascal} := {value.pascal};", f"{p.c} = {value.c};") for p, value in starts])
        scope.readable += 2 * (formals + locals)
        nested = Code("", "")
        if nesting and self.chance(0.3):
            inner, nested = self.routine(scope, 3, nesting - 1)
            scope.routines += [inner] * 3
        body = self.block(scope, statements)

        if pure:
            total = join([cast(result, place) for place in formals + locals], " xor ", " ^ ")
            ending = Code(f"Result := {result.pascal}({total.pascal});", f"return {total.c};")
        else:
            ending = join([Code(f"Mix(QWord({p.pascal}));", f"Mix({p.c});") for p in formals + locals], " ", " ")
        heads = join([Code(f"{'var ' * by_reference}{p.pascal}: {t.pascal}", f"{t.c} {p.c}")
                      for p, (t, by_reference) in zip(formals, parameters)], "; ", ", ")
        head = f"function {name}({heads.pascal}): {result.pascal};" if pure else f"procedure {name}({heads.pascal});"
        small = nesting == 2 and not nested.c and scope.cost < 25 and len(locals) < 6
        inline = " inline;" * (small and self.chance(0.6))
        return Routine(name, parameters, result, scope.cost + len(locals)), Code(
            f"{head}{inline}\nvar {counters.pascal} {declared.pascal}\n{nested.pascal}\n"
            f"begin\n{starts.pascal}\n{body.pascal};\n{ending.pascal}\nend;\n",
            f"{result.c if pure else 'void'} {name}({heads.c}) {{\n{counters.c} {declared.c}\n{nested.c}\n"
            f"{starts.c}\n{body.c}\n{ending.c}\n}}\n")

    def program(self, routines, statements):
        declarations = [self.globals()]
        scope = Scope(list(self.scalars), self.scalars, [], False)
        for _ in range(routines):
            routine, code = self.routine(scope, statements or self.random.randint(1, 6))
            scope.routines.append(routine)
            declarations.append(code)

        elements = [Place(f"{name}[{i}]", f"{name}[{i}]", type) for name, type in self.arrays for i in range(8)]
        data = self.scalars + self.fields + elements
        main = [Code(f"{p.pascal} := {value.pascal};", f"{p.c} = {value.c};")
                for p in data for value in [self.constant(p.type)]]
        for routine in scope.routines[-12:]:
            scope.cost = 0
            if routine.result:
                value = self.function_call(Scope(self.scalars, [], [routine], True), routine.result, 1)
                value = cast(routine.result, value)
                main.append(Code(f"Mix(QWord({value.pascal}));", f"Mix({value.c});"))
            else:
                main.append(self.call(scope, routine))
            main.append(Code("WriteLn(Hash);", 'printf("%u\\n", Hash);'))
        main += [Code(f"WriteLn(Int64({p.pascal}));", f'printf("%lld\\n", (long long){p.c});')
                 for p in data + [field[0] for field in self.bit_fields]]
        declarations, main = join(declarations), join(main)
        return Code(f"{PASCAL_PRELUDE}{declarations.pascal}\nbegin\n{main.pascal}\nend.\n",
                    f"{C_PRELUDE}{declarations.c}\nint main(void) {{\n{main.c}\n}}\n")


def generate(seed, routines=5, statements=None):
    return Generator(seed).program(routines, statements)


def generate_plain(routines, statements):
    """Dense 32-bit code for timing compilers. Its twin is ordinary C, so that neither side has casts to chew on."""
    choose = random.Random(0).choice
    names = "a b c d e f".split()

    def expression(depth):
        if depth == 0:
            return Code(leaf := choose(names + [str(choose(range(1, 500)))]), leaf)
        operator, left, right = choose(list(OPERATORS)), choose(names), expression(depth - 1)
        return Code(f"({left} {operator} {right.pascal})", f"({left} {OPERATORS[operator]} {right.c})")

    def statement(index):
        name, value, test, other = choose(names), expression(3), expression(1), choose(names)
        pascal, c = f"{name} := {other} + {value.pascal};", f"{name} = {other} + {value.c};"
        return choose(4 * [Code(pascal, c)] + [
            Code(f"if {test.pascal} > {other} then {pascal}", f"if ({test.c} > {other}) {c}"),
            Code(f"table[{other} and 63] := {value.pascal};", f"table[{other} & 63] = {value.c};"),
            Code(f"for i := 0 to {other} and 7 do {name} := table[i] + {value.pascal};",
                 f"for (int i = 0, n = {other} & 7; i <= n; ++i) {name} = table[i] + {value.c};"),
            Code(f"{name} := r{index // 2}({other}, {value.pascal}, c);", f"{name} = r{index // 2}({other}, {value.c}, c);")])

    bodies = [join([statement(index) for _ in range(statements)], "\n  ", "\n  ") for index in range(routines)]
    return Code("{$mode objvlt}\nvar table: array[0..63] of LongInt;\n" + "".join(
        f"function r{index}(a, b, c: LongInt): LongInt;\nvar d, e, f, i: LongInt;\nbegin\n  d := a; e := b; f := c;\n"
        f"  {body.pascal}\n  Result := a + b + c + d + e + f;\nend;\n" for index, body in enumerate(bodies)) +
        "begin\nend.\n", "int table[64];\n" + "".join(
        f"int r{index}(int a, int b, int c)\n{{\n  int d = a, e = b, f = c;\n"
        f"  {body.c}\n  return a + b + c + d + e + f;\n}}\n" for index, body in enumerate(bodies)))
