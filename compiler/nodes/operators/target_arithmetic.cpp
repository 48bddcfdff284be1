/*
 * Supplies the number rules that folding and lowering of operators share: which standard type
 * stands for a subrange, how Currency and reals round, and how a constant looks once stored in a
 * type. Currency arithmetic runs on 128-bit integers, so that rounding happens once, on an exact
 * value. Stored ordinals pass through wrap_to_type both when read and when made, which keeps late
 * folds at the width of the target. Source folds go through the checked functions instead, which
 * report an overflow. with_result_def then fits a replacement node to the type that its parent
 * expects.
 */
#include "nodes/operators/target_arithmetic.h"

#include "base/numbers.h"
#include "nodes/expression_nodes.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <cmath>

tdef* full_range_def(tdef* def)
{
    if (!is_integer_def(def))
        return def;
    const bool is_signed = is_signed_def(def);
    // Goes by storage size, where standard_def_of_kind goes by ord_kind, so the two can differ for
    // one subrange.
    switch (def->get_size()) {
    case 1: return is_signed ? shortint_def : byte_def;
    case 2: return is_signed ? smallint_def : word_def;
    case 4: return is_signed ? longint_def : ulong_def;
    default: return is_signed ? int64_def : qword_def;
    }
}

tdef* standard_def_of_kind(tdef* def)
{
    if (!is_integer_def(def))
        return def;
    // Indexed directly by ord_kind, so the order must match that enumeration; the integer test
    // above keeps other kinds out.
    tdef* const by_kind[] = {void_def,     byte_def,     word_def,    ulong_def, qword_def,
                             shortint_def, smallint_def, longint_def, int64_def};
    return by_kind[as<torddef>(def)->ord_kind];
}

tdef* base_enum_def(tdef* def)
{
    while (as<tenumdef>(def)->base_def)
        def = as<tenumdef>(def)->base_def;
    return def;
}

std::optional<int64_t> currency_product(int64_t left, int64_t right)
{
    __extension__ using Wide = __int128;
    // Widening one operand is enough to multiply in 128 bits, where two Int64 values cannot
    // overflow.
    const Wide product = Wide{left} * right;
    Wide quotient = product / currency_scale;
    const Wide twice_rest = (product % currency_scale) * 2; // has the product's sign
    const Wide away = product < 0 ? -1 : 1;
    // The division truncated towards zero, so rounding moves away from it. 15000 * 3 = 45000
    // leaves 4 and a tie, and 4 is even and stays; 15000 * 5 = 75000 leaves 7 and a tie, and
    // becomes 8.
    if (twice_rest * away > currency_scale || (twice_rest * away == currency_scale && quotient % 2 != 0))
        quotient += away;
    if (quotient < INT64_MIN || quotient > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(quotient);
}

std::optional<int64_t> exact_currency_image(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // value = m * 2^e with |m| < 2^53, so the product m * 10000 is exact on 128 bits.
    int exponent = 0;
    // For 1.5 this gives 0.75 and exponent 1, so m is 0.75 * 2^53 and the shift is -52; the
    // product shifted right by 52 is 15000.
    const double fraction = std::frexp(value, &exponent);
    __extension__ using Wide = __int128;
    const Wide product = static_cast<Wide>(static_cast<int64_t>(std::ldexp(fraction, 53))) * currency_scale;
    const int shift = exponent - 53;
    // Remains 0 for shifts of -120 and below: the product is under 2^67, so the image would be far
    // less than a half, and a shift by 128 or more would be undefined.
    Wide image = 0;
    if (shift >= 0) {
        if (shift > 8) // |m| >= 2^52, so the image is beyond Int64 already
            return std::nullopt;
        image = product * (Wide{1} << shift);
    } else if (shift > -120) {
        // Rounding works on the magnitude, since shifting a negative number right would round it
        // downwards.
        const Wide magnitude = product < 0 ? -product : product;
        Wide quotient = magnitude >> -shift;
        const Wide rest = magnitude - (quotient << -shift);
        const Wide half = Wide{1} << (-shift - 1);
        if (rest > half || (rest == half && quotient % 2 != 0))
            ++quotient;
        image = product < 0 ? -quotient : quotient;
    }
    if (image < INT64_MIN || image > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(image);
}

std::optional<int> real_currency_order(double value, int64_t image)
{
    if (std::isnan(value))
        return std::nullopt;
    const std::optional<int64_t> own = exact_currency_image(value);
    // NaN is gone by now, so a missing image means that the real is too large or infinite, and its
    // sign decides.
    if (!own)
        return value < 0 ? -1 : 1;
    return (*own > image) - (*own < image);
}

// Compares whole units first and then the sign of the fraction, which avoids scaling the integer
// beyond 64 bits. For the image -15000 and the integer -1, the units are equal and the rest of
// -5000 gives -1.
int currency_integer_order(int64_t image, const tconstint& value)
{
    const tconstint units = image / currency_scale;
    if (units != value)
        return units < value ? -1 : 1;
    const int64_t rest = image % currency_scale;
    return (rest > 0) - (rest < 0);
}

tconstint checked_for_overflow(const tconstint& result)
{
    if (!result.overflow)
        return result;
    emit_message(msg::arithmetic_overflow);
    return 0;
}

tconstint checked_currency_image(const tconstint& image)
{
    if (image.overflow || image < tconstint(INT64_MIN) || image > tconstint(INT64_MAX))
        return checked_for_overflow(tconstint::overflowed());
    return image;
}

tconstint wrap_to_type(tconstint value, const tdef* def)
{
    const int size = def->get_size();
    const int unused_bits = size > 0 && size < 8 ? 64 - 8 * size : 0;
    // Moves the type's top bit to bit 63, so that the shift back extends the sign or fills with
    // zeros: 200 becomes -56 as a ShortInt, and 300 becomes 44 as a Byte.
    const uint64_t top_aligned = value.value << unused_bits;
    if (is_signed_def(def))
        return static_cast<int64_t>(top_aligned) >> unused_bits;
    return top_aligned >> unused_bits;
}

double round_to_type(double value, const tdef* def)
{
    if (!def || !is_single_def(def) || !std::isfinite(value))
        return value;
    // From the largest Single plus half a unit in its last place, a value rounds to infinity.
    constexpr double rounds_to_infinity = 0x1.ffffffp127;
    // Handled before the cast, because C++ does not define the conversion of a value outside the
    // range of float.
    if (std::fabs(value) >= rounds_to_infinity)
        return std::copysign(HUGE_VAL, value);
    return static_cast<float>(value);
}

tconstint stored_constant_value(NodeView node)
{
    switch (node->kind) {
    case ordconstn: return wrap_to_type(ordinal_value(node), node->result_def);
    case pointerconstn: return wrap_to_type(as<tpointerconstnode>(*node).value, node->result_def);
    default: return 0; // nil, the only other node with a stored value
    }
}

NodePtr make_stored_constant(tconstint value, tdef* def)
{
    // Pointers are cut to 32 bits here and skip wrap_to_type.
    if (def->def_kind == dk_pointer)
        return tpointerconstnode::create(static_cast<uint32_t>(value.value), def);
    return tordconstnode::create(wrap_to_type(value, def), def, range_check_off);
}

std::optional<int> power_of_two_exponent(NodeView node)
{
    int exponent = 0;
    // The sign is tested first because the lowest Int64 has the same bits as 2^63.
    if (node->kind == ordconstn && !ordinal_value(node).is_negative() &&
        is_power_of_two(ordinal_value(node).value, exponent))
        return exponent;
    return std::nullopt;
}

NodePtr with_result_def(NodePtr replacement, tdef* def)
{
    // The replacement is new, and its result_def is needed below.
    typecheck_node(replacement);
    if (is_integer_def(def) && is_integer_def(replacement->result_def))
        return converted_internally(std::move(replacement), def);
    // The integer already is the Currency image. An ordinary conversion would scale it by 10000,
    // so it is widened to Int64 and then only reinterpreted.
    if (is_currency_def(def) && is_integer_def(replacement->result_def))
        convert_internally(replacement, int64_def);
    return reinterpreted(std::move(replacement), def);
}

bool emulates_floats()
{
    return active_settings.has(ms_fp_emulation);
}

bool uses_wince_float_helpers()
{
    return active_target_record.system == target_wince;
}

std::string_view soft_float_name(const tdef* float_def)
{
    if (!is_single_def(float_def) && !is_double_def(float_def))
        report_internal_error(2005082601);
    return is_single_def(float_def) ? "float32" : "float64";
}

NodePtr as_soft_float_record(NodePtr value)
{
    // The choice of record reads the value's type, so that must be known first.
    typecheck_node(value);
    tdef* record = find_system_type(is_single_def(value->result_def) ? "FLOAT32REC" : "FLOAT64")->type_def;
    return ttypeconvnode::create_internal(std::move(value), record);
}
