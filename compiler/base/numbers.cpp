// The CRC-32 of ISO 3309, eight bytes at a time.
//
// A byte-wise CRC looks up one table entry per byte, and each look-up waits for the one before. Eight tables, the
// k-th giving the effect of a byte followed by k zero bytes, let the eight bytes of a word be looked up independently
// and combined by exclusive or; the result is the same as that of eight byte-wise steps. Unit files are summed as
// they are written and checked whole as they are read, so this runs over every byte of every unit file.
#include "base/numbers.h"

#include <array>

namespace {

constexpr size_t crc32_slice_count = 8;
using Crc32Table = std::array<uint32_t, 256>;

constexpr std::array<Crc32Table, crc32_slice_count> build_crc32_tables()
{
    constexpr uint32_t reflected_polynomial = 0xEDB88320;
    std::array<Crc32Table, crc32_slice_count> tables{};
    for (uint32_t byte = 0; byte < tables[0].size(); ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
        tables[0][byte] = crc;
    }
    for (size_t slice = 1; slice < crc32_slice_count; ++slice)
        for (size_t byte = 0; byte < tables[0].size(); ++byte) {
            const uint32_t shorter = tables[slice - 1][byte];
            tables[slice][byte] = (shorter >> 8) ^ tables[0][shorter & 0xFF];
        }
    return tables;
}

constexpr auto crc32_tables = build_crc32_tables();

/// The first byte is the lowest, whatever the host.
uint32_t load_little_endian_32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

} // namespace

uint32_t update_crc32(uint32_t crc, const void* data, size_t count)
{
    const auto& t = crc32_tables;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (; count >= crc32_slice_count; count -= crc32_slice_count, bytes += crc32_slice_count) {
        const uint32_t low = crc ^ load_little_endian_32(bytes);
        const uint32_t high = load_little_endian_32(bytes + 4);
        crc = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^ t[3][high & 0xFF] ^
              t[2][high >> 8 & 0xFF] ^ t[1][high >> 16 & 0xFF] ^ t[0][high >> 24];
    }
    for (; count > 0; --count, ++bytes)
        crc = (crc >> 8) ^ t[0][(crc ^ *bytes) & 0xFF];
    return crc;
}
