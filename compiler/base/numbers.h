// Small facts about integers and floating-point numbers.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

constexpr uint8_t reverse_byte_bits(uint8_t byte)
{
    constexpr uint8_t bit_reverse_nibbles[] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    return static_cast<uint8_t>(bit_reverse_nibbles[byte % 16] * 16 + bit_reverse_nibbles[byte / 16]);
}

/// The size in bytes of the smallest unit that no element of a bit-packed array straddles.
constexpr int bitpacked_access_size(int64_t bits)
{
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8: return 1;
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 16: return 2;
    default: return 4;
    }
}

/// Whether exactly one bit is set; `exponent` is then its number.
constexpr bool is_power_of_two(uint64_t value, int& exponent)
{
    if (!std::has_single_bit(value))
        return false;
    exponent = std::countr_zero(value);
    return true;
}

/// The smallest power of two at or above `value`, and in `exponent` its bit number. A value below 1, or from 2 to
/// the 62nd on, has none here: the result is 0 and the exponent -1.
constexpr int64_t next_power_of_two(int64_t value, int& exponent)
{
    constexpr int64_t limit = int64_t{1} << 62;
    if (value <= 0 || value >= limit) {
        exponent = -1;
        return 0;
    }
    const uint64_t power = std::bit_ceil(static_cast<uint64_t>(value));
    exponent = std::countr_zero(power);
    return static_cast<int64_t>(power);
}

/// The double next to `x` in the direction of `toward`.
inline double next_after_double(double x, double toward)
{
    return std::nextafter(x, toward);
}

/// Continues a CRC-32. Nothing is inverted on the way in or out; that is up to the caller.
uint32_t update_crc32(uint32_t crc, const void* data, size_t count);

// The two ways that `update_crc32` takes, which give the same sum. Every host has the tables. Folding needs an
// instruction, so call it only where `can_fold_crc32` finds that; a build for a host that has no such instruction puts
// the tables behind the name. Fewer than 16 bytes are left to the tables.
uint32_t update_crc32_by_tables(uint32_t crc, const void* data, size_t count);
uint32_t update_crc32_by_folding(uint32_t crc, const void* data, size_t count);
bool can_fold_crc32();
