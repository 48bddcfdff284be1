// The CRC-32 of ISO 3309, one table look-up per byte.
#include "base/numbers.h"

#include <array>
#include <span>

namespace {

constexpr std::array<uint32_t, 256> build_crc32_table()
{
    constexpr uint32_t reflected_polynomial = 0xEDB88320;
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
        table[byte] = crc;
    }
    return table;
}

constexpr auto crc32_table = build_crc32_table();

} // namespace

uint32_t update_crc32(uint32_t crc, const void* data, size_t count)
{
    for (uint8_t byte : std::span(static_cast<const uint8_t*>(data), count))
        crc = (crc >> 8) ^ crc32_table[(crc ^ byte) & 0xFF];
    return crc;
}
