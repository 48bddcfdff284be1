// Numbers as the target holds them.
//
// Constants are folded twice, by different rules. In the type check they are the constants of the source: exact, 64
// bits wide, and given the smallest type that holds the result. Later, when inlining has turned parameters into
// constants, the parent already relies on the node's type and the program on its behaviour. Such a late fold, which
// is all that fold_to_simpler does here, keeps the type, yields what the generated code would have computed, reports
// nothing, and leaves the node alone where a run-time check would fire.
#pragma once

#include "nodes/node.h"
#include "symbols/constint.h"

#include <optional>

// Currency is an Int64 that counts in these fractions of one.
inline constexpr int64_t currency_scale = 10000;
// The Currency product of two such images: their exact product over the scale, rounded to nearest, ties to even.
// Nothing where that leaves Int64.
std::optional<int64_t> currency_product(int64_t left, int64_t right);

// The image of the Currency nearest to the real, ties to even, from the exact product with the scale. Nothing for a
// real beyond Currency's range, or NaN.
std::optional<int64_t> exact_currency_image(double value);
// -1, 0 or 1 as the real read as the nearest Currency is below, equal to or above the Currency of the image; a real
// beyond Currency's range is beyond every Currency. Nothing for NaN.
std::optional<int> real_currency_order(double value, int64_t image);
// -1, 0 or 1 as the Currency of the image is below, equal to or above the integer.
int currency_integer_order(int64_t image, const tconstint& value);

// The standard integer type of the same size and signedness: Byte for 1..31. Other types are returned as they are.
tdef* full_range_def(tdef* def);
// The standard type of the same ordinal kind: ShortInt for 1..31.
tdef* standard_def_of_kind(tdef* def);
// The enumeration of which this one is a subrange, or else itself.
tdef* base_enum_def(tdef* def);

// The result of folding source constants; an overflow is reported and gives 0.
tconstint checked_for_overflow(const tconstint& result);
// The same for a folded Currency image, which overflows outside Int64.
tconstint checked_currency_image(const tconstint& image);

// The value as a variable of the type would hold it.
tconstint wrap_to_type(tconstint value, const tdef* def);
double round_to_type(double value, const tdef* def);

// Whether the node is an ordinal constant, a pointer constant or nil, with its type.
inline bool has_stored_value(NodeView node)
{
    return node->result_def && node->is(ordconstn, pointerconstn, niln);
}
// The value of such a node, wrapped to its type.
tconstint stored_constant_value(NodeView node);
// The same, or nothing for any other node. The folds ask it of every operand, and most are no constants, so that
// answer is given here.
inline std::optional<tconstint> stored_value(NodeView node)
{
    if (!has_stored_value(node))
        return std::nullopt;
    return stored_constant_value(node);
}
// An ordinal or pointer constant of exactly this type; the value is wrapped.
NodePtr make_stored_constant(tconstint value, tdef* def);

// k, if the node is the ordinal constant 2^k.
std::optional<int> power_of_two_exponent(NodeView node);

// A replacement made after the type check, brought to the type of the node that it replaces.
NodePtr with_result_def(NodePtr replacement, tdef* def);

// Emulated floating point. WinCE has helpers of its own, which take reals. Those of the other targets take a real's
// bits as a record and have names like "float32_add".
bool emulates_floats();
bool uses_wince_float_helpers();
std::string_view soft_float_name(const tdef* float_def);
NodePtr as_soft_float_record(NodePtr value);
