/*
 * Encodes integers in LEB128, seven bits per byte with the lowest first; sizes come from encoding
 * into a scratch buffer, so they always match the writers.
 */
#include "asm/leb128.h"

namespace {

constexpr uint8_t payload_bits = 0x7F;
constexpr uint8_t sign_bit = 0x40;
constexpr uint8_t more_follows = 0x80;

} // namespace

int write_uleb128(uint8_t* buffer, uint64_t value)
{
    int size = 0;
    for (; value > payload_bits; value >>= 7)
        buffer[size++] = (value & payload_bits) | more_follows;
    buffer[size++] = static_cast<uint8_t>(value);
    return size;
}

int write_sleb128(uint8_t* buffer, int64_t value)
{
    int size = 0;
    // Stops once bit 6 agrees with the sign: 64 gives C0 00, -64 just 40.
    for (; value >= sign_bit || value < -sign_bit; value >>= 7)
        buffer[size++] = (value & payload_bits) | more_follows;
    buffer[size++] = value & payload_bits;
    return size;
}

int uleb128_size(uint64_t value)
{
    uint8_t buffer[max_leb128_size];
    return write_uleb128(buffer, value);
}

int sleb128_size(int64_t value)
{
    uint8_t buffer[max_leb128_size];
    return write_sleb128(buffer, value);
}
