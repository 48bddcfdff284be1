// Built-in routines on constants. operators/target_arithmetic.h explains why there are two sets of rules.
#include "nodes/expression_nodes.h"
#include "nodes/intrinsics/intrinsic_rules.h"
#include "nodes/operators/target_arithmetic.h"

#include <cmath>
#include <numbers>

namespace {

// Replaces calls of built-in routines by constants under two sets of rules. fold_intrinsic follows
// the rules of the source: integer results may widen and errors are reported.
// tinlinenode::fold_to_simpler follows the type already given to the node and returns null where
// it cannot fold, so that the call stays for run time; the first pass uses it too, and
// fold_intrinsic ends in it for what it does not treat itself. Calls marked na_const_intrinsic
// take a third path, evaluate_constant_routine, which gives a replacement or an error node, not
// null.
bool has_arithmetic_checks(const tnode& node)
{
    return node.local_switches.has_any({ls_range_checks, ls_overflow_checks});
}

tconstint absolute_value(const tconstint& value)
{
    return value.is_negative() ? tconstint(0 - value.value) : value;
}

// Ordinary routines that are evaluated here when the argument is constant.

NodePtr swap_halves(const tinlinenode& node, uint64_t value, tdef* unsigned_def)
{
    // Half the type's width in bits, so a Word has 8 and a QWord 32. Swap of the Word $1234 moves
    // $34 up to $3400 and $12 down, which gives $3412.
    const int half = 4 * unsigned_def->get_size();
    // The mask also cuts the upper half after its shift, so sign bits above the type, present in a
    // negative argument, do not reach the result.
    const uint64_t mask = (uint64_t{1} << half) - 1;
    return make_stored_constant((value & mask) << half | (value >> half & mask),
                                node.declared_result_def ? node.declared_result_def : unsigned_def);
}

NodePtr make_far_pointer(const tconstint& segment, const tconstint& offset)
{
    // A negative part is reported, but a constant is still made so that the caller has a node to
    // go on with.
    if (segment.is_negative() || offset.is_negative())
        emit_codegen_message(msg::constant_range_error);
    // A segment counts units of 16 bytes: $B800 with offset $0010 gives $B8010.
    return make_stored_constant(segment.value * 16 + offset.value, void_farpointer_def);
}

// The constant holds ten-thousandths. Only Abs and Sqr have a form for Currency; the others take its whole part.
NodePtr evaluate_on_currency(tinlinenode& node)
{
    // A reference into the node, so that the conversion below changes the node's own argument.
    NodePtr& amount = node.argument();
    // The sign can be dropped on the stored number itself: -1.5 is held as -15000 and becomes
    // 15000, still in the scale of Currency.
    if (node.intrinsic_number == in_abs_int)
        return make_stored_constant(checked_currency_image(absolute_value(ordinal_value(amount))), amount->result_def);
    // Multiplying the stored numbers would apply the scale twice: 15000 * 15000 is 225000000,
    // while 2.25 is held as 22500. The multiplication node deals with Currency, and it gets copies
    // because the node still owns its argument.
    if (node.intrinsic_number == in_sqr_int)
        return taddnode::create(muln, get_tree_copy(*amount), get_tree_copy(*amount));
    // With an Int64 argument the second call of fold_intrinsic no longer branches to this
    // function, which ends the recursion.
    wrap_in_type_conversion(amount, int64_def);
    return fold_intrinsic(node);
}

NodePtr evaluate_constant_routine(tinlinenode& node)
{
    if (!node.left)
        report_internal_error(200501231);
    // The first argument in the chain that is no ordinal constant ends the evaluation with one
    // message. Past this loop, ordinal_value may be used on each argument.
    for (int place = 0; place < node.argument_count(); ++place) {
        const tnode& argument = *node.argument(place);
        if (argument.kind == ordconstn)
            continue;
        if (argument.kind == realconstn)
            emit_codegen_message(msg::integer_expected, argument.result_def->get_type_display_name());
        else
            emit_codegen_message(msg::illegal_expression);
        return terrornode::create();
    }

    // Must come before the switch, whose cases would take the scaled number for a whole one.
    if (is_currency_def(node.argument()->result_def))
        return evaluate_on_currency(node);

    // These routines have their last argument at the head of the chain. For those with one
    // argument it is simply the argument.
    const tconstint& last = ordinal_value(node.argument(0));
    switch (node.intrinsic_number) {
    case in_sqr_int: return make_int_constant(checked_for_overflow(last * last));
    case in_abs_int: return make_int_constant(absolute_value(last));
    case in_odd: return make_bool_constant((last.value & 1) != 0);
    // Place 0 holds the offset and place 1 the segment; with a single argument the segment is 0.
    case in_ptr: return make_far_pointer(node.argument_count() > 1 ? ordinal_value(node.argument(1)) : 0, last);
    case in_swap_word: return swap_halves(node, last.value, word_def);
    case in_swap_long: return swap_halves(node, last.value, ulong_def);
    case in_swap_qword: return swap_halves(node, last.value, qword_def);
    default: report_internal_error(88);
    }
}

// Ordinals, lengths and bounds.

tdef* ordinal_number_def(tdef* def)
{
    // Pointers and enumerations have to be sorted out before the cast to torddef below. The types
    // that are not listed there are numbers already and keep their own type.
    if (def->def_kind == dk_pointer)
        return address_uint_def;
    if (def->def_kind == dk_enum)
        return longint_def;
    switch (as<torddef>(def)->ord_kind) {
    case ord_boolean:
    case ord_char: return byte_def;
    case ord_wordbool:
    case ord_widechar: return word_def;
    case ord_longbool: return ulong_def;
    case ord_qwordbool: return qword_def;
    default: return def;
    }
}

// Gives null where the length is not known from the type or the constant, as for a string
// variable.
NodePtr fold_length(const tnode& argument)
{
    const tdef* def = argument.result_def;
    if (argument.kind == stringconstn)
        return make_native_int_constant(as<tstringconstnode>(argument).length());
    // Both bounds count: array[3..7] has 7 - 3 + 1 = 5 elements. The cast makes the subtraction
    // run in 64 bits.
    if (def->def_kind == dk_array)
        return make_native_int_constant(int64_t{as<tarraydef>(def)->high_range} - as<tarraydef>(def)->low_range + 1);
    // A single character counts as a string of length 1.
    return def->def_kind == dk_ord ? make_native_int_constant(1) : nullptr;
}

// Works on the type alone, so the argument's value plays no part. A string[20] gives 0 and 20, and
// a set gives the bounds of its element type.
NodePtr fold_bound(tdef* def, bool is_high)
{
    if (def->def_kind == dk_string)
        return tordconstnode::create(is_high ? as<tstringdef>(def)->string_length : 0, byte_def, range_check_off);
    if (def->def_kind == dk_set)
        def = as<tsetdef>(def)->element_def;
    // Taken from the type itself, before a wider type is chosen for the constant: a subrange of an
    // enumeration keeps its own bounds, though the constant gets the base enumeration as its type.
    const ConstantRange range = get_def_range(def);
    tdef* bound_def = def->def_kind == dk_array  ? as<tarraydef>(def)->range_def
                      : def->def_kind == dk_enum ? base_enum_def(def)
                                                 : def;
    return tordconstnode::create(is_high ? range.high : range.low, bound_def, range_check_off);
}

// The result can carry an overflow mark. Callers must look at it before they use the value:
// fold_pred_succ hands it to checked_for_overflow, fold_to_simpler tests it itself.
tconstint neighbour(const tinlinenode& node, const tconstint& value)
{
    return node.intrinsic_number == in_succ ? value + 1 : value - 1;
}

NodePtr fold_pred_succ(const tinlinenode& node)
{
    // Succ of the constant 255, typed as Byte, gives 256 here, which is outside Byte and so
    // becomes an integer constant of a new type below.
    const tconstint value = checked_for_overflow(neighbour(node, ordinal_value(node.left)));
    // An integer constant has the smallest type that holds it, which says nothing about its neighbour.
    if (is_integer_def(node.result_def) && !get_def_range(node.result_def).contains(value))
        return make_int_constant(value);
    // Succ(#255) leaves Char as Succ of the last constant leaves an enumeration; the range check decides.
    return tordconstnode::create(value, node.result_def, range_check_on);
}

// Nothing masks the bits above the wanted half here; result_def alone sets the width of what is
// kept. Hi of the Word $1234 shifts by 8 and gives $12.
NodePtr fold_half(const tinlinenode& node, const tconstint& value)
{
    return make_stored_constant(value.value >> half_position(node.intrinsic_number), node.result_def);
}

// Reals.

long double real_value(const tnode& constant)
{
    if (constant.kind == realconstn)
        return as<trealconstnode>(constant).value;
    const long double value = convert_constint_to_float(ordinal_value(constant));
    // A Currency constant holds 15000 for 1.5, so the scale has to come out before real
    // arithmetic.
    return is_currency_def(constant.result_def) ? value / currency_scale : value;
}

// nearbyint follows the host's rounding mode, by default to the nearest and halves to the even
// number: 2.5 gives 2 and 3.5 gives 4. Trunc cuts toward zero, so -2.7 gives -2.
long double whole_number(tintrinsicnumber number, long double x)
{
    return number == in_round_real ? std::nearbyint(x) : std::trunc(x);
}

// Whether Trunc or Round of x is an Int64; Low(Int64) is one.
bool fits_int64(tintrinsicnumber number, long double x)
{
    const long double whole = whole_number(number, x);
    // The upper bound is exclusive because 2^63 is the first value too large. A NaN fails both
    // comparisons and so does not fit.
    return whole >= -0x1p63L && whole < 0x1p63L;
}

// The caller must have checked fits_int64, since C++ leaves the cast of a number outside the range
// undefined.
NodePtr make_whole_number(tintrinsicnumber number, long double x)
{
    return tordconstnode::create(static_cast<int64_t>(whole_number(number, x)), int64_def, range_check_off);
}

// in_sin_real has no case of its own but is the default, so a function added to the enumeration
// needs a case here or it would be computed as a sine.
long double real_function(tintrinsicnumber number, long double x)
{
    switch (number) {
    case in_frac_real: return x - std::trunc(x);
    case in_int_real: return std::trunc(x);
    case in_exp_real: return std::exp(x);
    case in_cos_real: return std::cos(x);
    case in_abs_real: return std::abs(x);
    case in_sqr_real: return x * x;
    case in_sqrt_real: return x < 0 ? NAN : std::sqrt(x);
    case in_arctan_real: return std::atan(x);
    case in_ln_real: return x < 0 ? NAN : std::log(x);
    default: return std::sin(x);
    }
}

NodePtr fold_real_function(const tinlinenode& node)
{
    const tintrinsicnumber number = node.intrinsic_number;
    const long double x = real_value(*node.left);
    if (number == in_trunc_real || number == in_round_real) {
        if (!fits_int64(number, x))
            emit_codegen_message(msg::constant_range_error);
        // After the error, 0 stands in for the number, which keeps the undefined cast from being
        // reached.
        return make_whole_number(number, fits_int64(number, x) ? x : 0);
    }

    // The narrowing to double must come before the test for infinity: Exp(710) fits some hosts'
    // long double but exceeds the largest double, about 1.8E308.
    auto result = static_cast<double>(real_function(number, x));
    const bool overflows = number == in_exp_real && std::isinf(result);
    // Ln(0) counts as undefined too, although the logarithm gives minus infinity there and not a
    // NaN.
    const bool is_undefined = (number == in_sqrt_real && x < 0) || (number == in_ln_real && x <= 0);
    // With both checks off, the infinity or NaN itself becomes the constant.
    if ((overflows || is_undefined) && has_arithmetic_checks(node)) {
        emit_codegen_message(overflows ? msg::constant_range_error : msg::illegal_math_constant);
        result = 0;
    }
    return trealconstnode::create(result, widest_real_def);
}

// Only the functions whose result is exact: of the others, the library's last bit might differ from the host's.
NodePtr fold_stored_real(const tinlinenode& node)
{
    const tintrinsicnumber number = node.intrinsic_number;
    // The argument is first cut to the precision of its own type, as a variable of that type would
    // hold it.
    const double x = round_to_type(as<trealconstnode>(node.left)->value, node.left->result_def);
    double result = 0;
    switch (number) {
    case in_trunc_real:
    // A number that does not fit is not reported here; the call stays and is left to run time.
    case in_round_real: return fits_int64(number, x) ? make_whole_number(number, x) : nullptr;
    case in_sqr_real: result = x * x; break;
    case in_sqrt_real: result = std::sqrt(x); break;
    case in_frac_real:
    case in_int_real:
    case in_abs_real: result = static_cast<double>(real_function(number, x)); break;
    default: return nullptr;
    }
    // Rounding comes before the test, since it can overflow: the square of 1E30 is finite as a
    // double but not as a Single. Such a result, like the NaN from the root of a negative number,
    // leaves the node unfolded.
    result = round_to_type(result, node.result_def);
    return std::isfinite(result) ? trealconstnode::create(result, node.result_def) : nullptr;
}

bool is_half(tintrinsicnumber number)
{
    // Relies on the order of the enumeration: the byte and word forms must stay next to each
    // other, with nothing else between them.
    return (number >= in_low_byte && number <= in_high_word) || number == in_low_dword || number == in_high_dword;
}

} // namespace

NodePtr fold_intrinsic(tinlinenode& node)
{
    if (node.flags.has(na_const_intrinsic))
        return evaluate_constant_routine(node);

    const tintrinsicnumber number = node.intrinsic_number;
    switch (number) {
    case in_ord: {
        // The type is read in a statement of its own because the next one moves the argument away.
        tdef* def = ordinal_number_def(node.left->result_def);
        return converted_internally(std::move(node.left), def);
    }
    case in_chr: return converted_internally(std::move(node.left), char_def);
    case in_length: return fold_length(*node.left);
    case in_low:
    case in_high: return fold_bound(node.left->result_def, number == in_high);
    case in_assigned: return node.fold_to_simpler();
    // With assertions off the condition vanishes with the call, so its side effects do not happen
    // either.
    case in_assert: return node.local_switches.has(ls_assertions) ? nullptr : tnothingnode::create();
    case in_pi:
        // Outside a constant declaration Pi stays a node until the first pass, which gives it the
        // node's result type.
        return node.block_kind == blk_const ? trealconstnode::create(std::numbers::pi, widest_real_def) : nullptr;
    default: break;
    }

    // Relies on the real functions standing from in_trunc_real onwards in the enumeration. Ordinal
    // constants are welcome too, as in Sqrt(4).
    if (number >= in_trunc_real && node.left->is(ordconstn, realconstn))
        return fold_real_function(node);
    if (!node.left || node.left->kind != ordconstn)
        return nullptr;
    // Has to be caught before fold_to_simpler, which would neither widen an integer result nor
    // report an error.
    if (number == in_pred || number == in_succ)
        return fold_pred_succ(node);
    return node.fold_to_simpler();
}

NodePtr tinlinenode::fold_to_simpler()
{
    // Before the type check has set the types there is nothing to compute by, so the node stays.
    if (!result_def || !left || !argument()->result_def)
        return nullptr;
    if (intrinsic_number == in_length && left->kind == stringconstn)
        return make_stored_constant(as<tstringconstnode>(left)->length(), result_def);
    if (left->kind == realconstn)
        return fold_stored_real(*this);

    const std::optional<tconstint> value = stored_value(argument());
    if (!value)
        return nullptr;
    switch (intrinsic_number) {
    case in_assigned: return make_bool_constant(*value != 0);
    case in_abs_long: return make_stored_constant(absolute_value(*value), result_def);
    case in_pred:
    case in_succ: {
        const tconstint next = neighbour(*this, *value);
        // With checks on, Succ of a Byte that holds 255 is not folded, so that the checks can act
        // when the program runs. An overflow of the 64-bit number itself prevents folding even
        // without checks.
        if (next.overflow || (has_arithmetic_checks(*this) && !get_def_range(result_def).contains(next)))
            return nullptr;
        return make_stored_constant(next, result_def);
    }
    default: return is_half(intrinsic_number) ? fold_half(*this, *value) : nullptr;
    }
}
