// Results are computed exactly in 128 bits and then classified. Whether a result counts as signed or unsigned
// matters beyond its value: it decides which integer type a folded constant gets.

#include "symbols/constint.h"

#include "base/messages.h"

namespace {

__extension__ using Wide = __int128;

constexpr uint64_t int64_high = INT64_MAX;
constexpr uint64_t two_to_63 = int64_high + 1;

// Reads the 64 bits by their signedness. 128 bits hold both ranges, and any sum or difference of
// two such values, without overflow.
Wide widen(const tconstint& a)
{
    return a.is_signed ? Wide{a.signed_value()} : Wide{a.value};
}

// Negating as unsigned is well defined even for -2^63, whose magnitude 2^63 does not fit an Int64.
uint64_t magnitude(const tconstint& a)
{
    return a.is_negative() ? 0 - a.value : a.value;
}

bool exceeds_int64(const tconstint& a)
{
    return !a.is_signed && a.value > int64_high;
}

tconstint with_signedness(uint64_t bits, bool is_signed)
{
    tconstint result = bits;
    result.is_signed = is_signed;
    return result;
}

/// A result from its sign and magnitude; the most negative one is -2^63.
tconstint with_sign(uint64_t size, bool negative)
{
    if (!negative)
        return size;
    return size <= two_to_63 ? with_signedness(0 - size, true) : tconstint::overflowed();
}

// Int64 is preferred and QWord is used only above its range: High(Int64) + 1 becomes a QWord.
// There is no lower test because the amount is never negative.
tconstint add_unsigned_to_constint(const tconstint& a, uint64_t amount)
{
    const Wide sum = widen(a) + amount;
    if (sum <= INT64_MAX)
        return static_cast<int64_t>(sum);
    return sum <= UINT64_MAX ? tconstint(static_cast<uint64_t>(sum)) : tconstint::overflowed();
}

tconstint subtract_unsigned_from_constint(const tconstint& a, uint64_t amount)
{
    // What is left of a QWord above High(Int64) stays a QWord; below 0 it is an Int64 like any other difference.
    if (exceeds_int64(a) && a.value >= amount)
        return a.value - amount;
    // The cast cannot lose high bits. A value above High(Int64) gets here only if the amount is
    // larger, so the difference is negative; any other value started within Int64.
    const Wide difference = widen(a) - amount;
    return difference >= INT64_MIN ? tconstint(static_cast<int64_t>(difference)) : tconstint::overflowed();
}

/// A negative count is taken modulo 32, as a shift of a register would.
int32_t shift_count(const tconstint& b)
{
    const auto count = static_cast<int32_t>(b.value);
    return count < 0 ? count & 31 : count;
}

} // namespace

// Callers must rule out overflow and large QWords beforehand, since either one is an internal
// error here.
int64_t convert_constint_to_int64(const tconstint& a)
{
    if (a.overflow)
        report_internal_error(200706093);
    if (exceeds_int64(a))
        report_internal_error(200706094);
    return a.signed_value();
}

long double convert_constint_to_float(const tconstint& a)
{
    if (a.overflow)
        report_internal_error(200706095);
    // Widening first keeps the sign: the bits of -1 would otherwise read as 2^64 - 1.
    return static_cast<long double>(widen(a));
}

std::string format_constint(const tconstint& a)
{
    return a.is_signed ? std::to_string(a.signed_value()) : std::to_string(a.value);
}

tconstint add_constints(const tconstint& a, const tconstint& b)
{
    if (a.overflow || b.overflow)
        return tconstint::overflowed();
    // Turns a negative operand into a subtraction of its magnitude, so the helpers need to handle
    // unsigned amounts only.
    return b.is_negative() ? subtract_unsigned_from_constint(a, magnitude(b)) : add_unsigned_to_constint(a, b.value);
}

tconstint subtract_constints(const tconstint& a, const tconstint& b)
{
    if (a.overflow || b.overflow)
        return tconstint::overflowed();
    return b.is_negative() ? add_unsigned_to_constint(a, magnitude(b)) : subtract_unsigned_from_constint(a, b.value);
}

// Multiplies magnitudes and puts the sign back afterwards, so one unsigned overflow test covers
// all combinations of signs.
tconstint multiply_constints(const tconstint& a, const tconstint& b)
{
    uint64_t product = 0;
    if (a.overflow || b.overflow || __builtin_mul_overflow(magnitude(a), magnitude(b), &product))
        return tconstint::overflowed();
    return with_sign(product, a.is_negative() != b.is_negative());
}

tconstint divide_constints(const tconstint& a, const tconstint& b)
{
    if (a.overflow || b.overflow || b.value == 0)
        return tconstint::overflowed();
    // Rounds toward zero: -7 div 2 is -3. Dividing -2^63 by -1 does not trap, because the
    // magnitudes are divided as unsigned, and gives the QWord 2^63.
    return with_sign(magnitude(a) / magnitude(b), a.is_negative() != b.is_negative());
}

tconstint modulo_constints(const tconstint& a, const tconstint& b)
{
    if (a.overflow || b.overflow || b.value == 0)
        return tconstint::overflowed();
    const uint64_t remainder = magnitude(a) % magnitude(b);
    // The remainder takes the sign of the dividend: -7 mod 2 is -1 and 7 mod -2 is 1.
    return a.is_negative() ? with_signedness(0 - remainder, true) : tconstint(remainder);
}

tconstint negate_constint(const tconstint& a)
{
    if (!a.is_negative())
        return with_sign(a.value, true); // -QWord(2^63) is -2^63
    const uint64_t size = 0 - a.value;
    // Only -2^63 has a magnitude above High(Int64), so its negation becomes a QWord instead of
    // overflowing.
    return with_signedness(size, size <= int64_high);
}

tconstint and_constints(const tconstint& a, const tconstint& b)
{
    // One signed operand makes the result signed, whatever the bits are; the same holds for or and
    // xor.
    return with_signedness(a.value & b.value, a.is_signed || b.is_signed);
}

tconstint or_constints(const tconstint& a, const tconstint& b)
{
    return with_signedness(a.value | b.value, a.is_signed || b.is_signed);
}

tconstint xor_constints(const tconstint& a, const tconstint& b)
{
    return with_signedness(a.value ^ b.value, a.is_signed || b.is_signed);
}

tconstint shift_left_constint(const tconstint& a, const tconstint& b)
{
    const int32_t count = shift_count(b);
    // C++ leaves shifts by 64 or more undefined, so they are answered with 0 here. Bits pushed out
    // at the top are dropped without marking an overflow.
    return with_signedness(count < 64 ? a.value << count : 0, a.is_signed);
}

tconstint shift_right_constint(const tconstint& a, const tconstint& b)
{
    const int32_t count = shift_count(b);
    // The value is unsigned, so zeros come in from the left even for a negative number: -1 shr 60
    // is 15.
    return with_signedness(count < 64 ? a.value >> count : 0, a.is_signed);
}
