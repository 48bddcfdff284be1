// Constant arithmetic at the edges of 64 bits. A result is shown with "u" when it counts as unsigned.

#include "symbols/constint.h"

#include <gtest/gtest.h>

namespace {

// Runs constant operations on values at the edges of the signed and unsigned ranges and compares
// the results as text. show folds number, signedness and overflow into one string, so a mistake in
// any of them fails the same comparison. The second test checks the comparison operators.
constexpr uint64_t two_to_63 = uint64_t{1} << 63;

// Overflow is asked first and hides the number. An unsigned 1 gives "1u" and a signed one "1", so
// a right number with the wrong sign flag still fails.
std::string show(const tconstint& value)
{
    return value.overflow ? "overflow" : format_constint(value) + (value.is_signed ? "" : "u");
}

TEST(ConstInt, Arithmetic)
{
    // Sums, differences and products overflow only when the true result lies outside -2^63 to 2^64
    // - 1: INT64_MIN + UINT64_MAX is 2^63 - 1 and fits. Division truncates towards zero, and a
    // remainder takes the sign of the left operand. Shifts drop bits without overflow, so 1
    // shifted left by 64 is 0, and a right shift brings in zeros, so -1 shifted by 60 leaves four
    // bits, 15.
    const struct {
        tconstint (*operation)(const tconstint&, const tconstint&);
        tconstint left;
        tconstint right;
        const char* result;
    } cases[] = {
        {add_constints, 1U, 2U, "3"},
        {add_constints, INT64_MAX, 1, "9223372036854775808u"},
        {add_constints, UINT64_MAX, 1, "overflow"},
        {add_constints, UINT64_MAX, -1, "18446744073709551614u"},
        {add_constints, -1, UINT64_MAX, "18446744073709551614u"},
        {add_constints, -3, UINT64_MAX - 1, "18446744073709551611u"},
        {add_constints, INT64_MIN, UINT64_MAX, "9223372036854775807"},
        {add_constints, tconstint::overflowed(), 0, "overflow"},
        {subtract_constints, 0U, two_to_63, "-9223372036854775808"},
        {subtract_constints, 0, INT64_MIN, "9223372036854775808u"},
        {subtract_constints, INT64_MIN, 1, "overflow"},
        {subtract_constints, two_to_63 + 5, two_to_63 + 4, "1u"},
        {subtract_constints, two_to_63 + 5, UINT64_MAX, "-9223372036854775802"},
        {subtract_constints, -1, UINT64_MAX, "overflow"},
        {multiply_constints, -2, -3, "6u"},
        {multiply_constints, -2, 3, "-6"},
        {multiply_constints, int64_t{1} << 32, int64_t{1} << 32, "overflow"},
        {multiply_constints, 1, INT64_MIN, "-9223372036854775808"},
        {multiply_constints, -(int64_t{1} << 62), 2, "-9223372036854775808"},
        {multiply_constints, two_to_63, -1, "-9223372036854775808"},
        {multiply_constints, two_to_63 + 1, -1, "overflow"},
        {divide_constints, -7, 2, "-3"},
        {divide_constints, INT64_MIN, -1, "9223372036854775808u"},
        {divide_constints, INT64_MIN, 1, "-9223372036854775808"},
        {divide_constints, 7, 0, "overflow"},
        {modulo_constints, -7, 3, "-1"},
        {modulo_constints, 7, -3, "1u"},
        {modulo_constints, INT64_MIN, -1, "0"},
        {shift_left_constint, 1U, 63, "9223372036854775808u"},
        {shift_left_constint, 1, 64, "0"},
        {shift_right_constint, -1, 60, "15"},
        {xor_constints, UINT64_MAX, 1, "-2"},
    };
    for (const auto& [operation, left, right, result] : cases)
        EXPECT_EQ(show(operation(left, right)), result) << show(left) << ", " << show(right);

    EXPECT_EQ(show(negate_constint(INT64_MIN)), "9223372036854775808u");
    EXPECT_EQ(show(negate_constint(UINT64_MAX)), "overflow");
    EXPECT_EQ(show(negate_constint(uint64_t{1} << 63)), "-9223372036854775808");
    // -(2^63 + 1) is one below INT64_MIN, the lowest value that can be held.
    EXPECT_EQ(show(negate_constint((uint64_t{1} << 63) + 1)), "overflow");
}

TEST(ConstInt, ComparesNumbersNotBits)
{
    // Both have all 64 bits set, so only the signedness tells them apart.
    EXPECT_TRUE(tconstint(-1) != tconstint(UINT64_MAX));
    EXPECT_TRUE(tconstint(-1) < tconstint(0U));
    EXPECT_TRUE(tconstint(INT64_MIN) < tconstint(-1));
    EXPECT_TRUE(tconstint(UINT64_MAX) > tconstint(5));
    EXPECT_TRUE(tconstint(5) == tconstint(5U));
}

} // namespace
