// The integer of constant expressions. It covers -2^63 .. 2^64-1 with 64 bits and a flag that says how to read
// them, and it records overflow instead of wrapping; whoever folds an expression tests the flag.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

struct tconstint {
    bool overflow = false; ///< the other fields are meaningless when set
    bool is_signed = false;
    uint64_t value = 0;

    constexpr tconstint() = default;

    /// Takes the signedness of the argument's type.
    template <std::integral T>
    constexpr tconstint(T number) : is_signed(std::is_signed_v<T>), value(static_cast<uint64_t>(number))
    {
    }

    static constexpr tconstint overflowed()
    {
        tconstint result;
        result.overflow = true;
        return result;
    }

    /// The 64 bits read as a signed number, whatever the flag says.
    constexpr int64_t signed_value() const { return static_cast<int64_t>(value); }
    constexpr bool is_negative() const { return is_signed && signed_value() < 0; }

    /// Comparisons are those of the mathematical numbers and ignore `overflow`.
    friend constexpr std::strong_ordering operator<=>(const tconstint& a, const tconstint& b)
    {
        if (a.is_negative() != b.is_negative())
            return a.is_negative() ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.value <=> b.value;
    }
    friend constexpr bool operator==(const tconstint& a, const tconstint& b) { return std::is_eq(a <=> b); }
};

// A value that overflowed or does not fit the result is an internal error.
int64_t convert_constint_to_int64(const tconstint& a);
long double convert_constint_to_float(const tconstint& a);

std::string format_constint(const tconstint& a);

// These pass on an operand's overflow. Division truncates, and a zero divisor counts as overflow.
tconstint add_constints(const tconstint& a, const tconstint& b);
tconstint subtract_constints(const tconstint& a, const tconstint& b);
tconstint multiply_constints(const tconstint& a, const tconstint& b);
tconstint divide_constints(const tconstint& a, const tconstint& b);
tconstint modulo_constints(const tconstint& a, const tconstint& b);

// These do not look at an operand's overflow. The right shift is logical on all 64 bits.
tconstint negate_constint(const tconstint& a);
tconstint and_constints(const tconstint& a, const tconstint& b);
tconstint or_constints(const tconstint& a, const tconstint& b);
tconstint xor_constints(const tconstint& a, const tconstint& b);
tconstint shift_left_constint(const tconstint& a, const tconstint& b);
tconstint shift_right_constint(const tconstint& a, const tconstint& b);

inline tconstint operator+(const tconstint& a, const tconstint& b)
{
    return add_constints(a, b);
}

inline tconstint operator-(const tconstint& a, const tconstint& b)
{
    return subtract_constints(a, b);
}

inline tconstint operator*(const tconstint& a, const tconstint& b)
{
    return multiply_constints(a, b);
}
