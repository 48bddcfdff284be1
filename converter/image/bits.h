// Fields of 1, 2, 4 or 8 bits packed into bytes. Pictures keep the first pixel in the high bits of a byte, the console
// wants it in the low bits.
#pragma once

#include <cstddef>
#include <cstdint>

enum BitOrder { lsb_first, msb_first };

constexpr unsigned field_shift(size_t index, int bits, BitOrder order)
{
    const unsigned shift = index * bits % 8;
    return order == msb_first ? shift ^ (8 - bits) : shift;
}

inline unsigned read_field(const uint8_t* bytes, size_t index, int bits, BitOrder order)
{
    return bytes[index * bits / 8] >> field_shift(index, bits, order) & ((1u << bits) - 1);
}

// The field must still be zero. The value is cut to its low bits.
inline void fill_field(uint8_t* bytes, size_t index, int bits, BitOrder order, unsigned value)
{
    bytes[index * bits / 8] |= (value & ((1u << bits) - 1)) << field_shift(index, bits, order);
}

// Narrows or widens `count` fields into zeroed bytes.
inline void bits_pack(uint8_t* dst, const uint8_t* src, size_t count, int src_bits, int dst_bits, BitOrder order)
{
    for (size_t i = 0; i < count; ++i)
        fill_field(dst, i, dst_bits, order, read_field(src, i, src_bits, order));
}

inline uint16_t load_u16(const uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8;
}
inline uint32_t load_u32(const uint8_t* bytes)
{
    return load_u16(bytes) | uint32_t{load_u16(bytes + 2)} << 16;
}

inline void store_u16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = value & 0xFF;
    bytes[1] = value >> 8;
}

inline void store_u32(uint8_t* bytes, uint32_t value)
{
    store_u16(bytes, value & 0xFFFF);
    store_u16(bytes + 2, value >> 16);
}

template <typename T>
constexpr T round_up(T value, T unit)
{
    return (value + unit - 1) / unit * unit;
}
