// Small facts about integers and floating-point numbers.
#pragma once

#include <bit>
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

/// Continues a CRC-32. Nothing is inverted on the way in or out; that is up to the caller.
uint32_t update_crc32(uint32_t crc, const void* data, size_t count);
