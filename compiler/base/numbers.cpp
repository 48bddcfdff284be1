// The CRC-32 of ISO 3309, eight bytes at a time, or sixteen where the processor multiplies without carries.
//
// A byte-wise CRC looks up one table entry per byte, and each look-up waits for the one before. Eight tables, the
// k-th giving the effect of a byte followed by k zero bytes, let the eight bytes of a word be looked up independently
// and combined by exclusive or; the result is the same as that of eight byte-wise steps. Unit files are summed as
// they are written and checked whole as they are read, so this runs over every byte of every unit file.
//
// A CRC is the remainder of a division of polynomials over GF(2), and a carry-less multiplication is their product.
// So a block of 16 bytes can be carried past the next 16 by multiplying its halves with x to the powers that stand
// for the distance, modulo the CRC's polynomial, and adding the next block: the result leaves the same remainder.
// What is left in the end is a block of 16 bytes that the tables finish. The trap is the bit order: this CRC takes
// the lowest bit of each byte as the highest power, so the constants are stored reflected, and one bit higher, since
// the product of two reflected factors comes out one place too low.
#include "base/numbers.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HAS_CARRYLESS_MULTIPLY 1
#endif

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

uint32_t update_crc32_by_tables(uint32_t crc, const void* data, size_t count)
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

#ifdef HAS_CARRYLESS_MULTIPLY

namespace {

constexpr size_t fold_block_size = 16;
constexpr unsigned remainder_bits = 32;
// Below this, setting up the multiplications costs more than the tables.
constexpr size_t least_folded_count = 4 * fold_block_size;

/// x to the power `exponent`, modulo the polynomial, with the highest power in the top bit.
constexpr uint32_t power_of_x(unsigned exponent)
{
    constexpr uint32_t polynomial = 0x04C11DB7;
    uint32_t remainder = 1;
    for (unsigned i = 0; i < exponent; ++i)
        remainder = (remainder << 1) ^ ((remainder & 0x80000000) != 0 ? polynomial : 0);
    return remainder;
}

constexpr uint64_t reflected_fold_constant(unsigned exponent)
{
    uint32_t power = power_of_x(exponent);
    uint32_t reflected = 0;
    for (unsigned bit = 0; bit < remainder_bits; ++bit, power >>= 1)
        reflected = reflected << 1 | (power & 1);
    return uint64_t{reflected} << 1;
}

// The first half of a block lies 64 bits further from the end than the second, and a remainder takes 32 bits.
constexpr unsigned fold_distance = 8 * fold_block_size;
constexpr uint64_t first_half_constant = reflected_fold_constant(fold_distance + remainder_bits);
constexpr uint64_t second_half_constant = reflected_fold_constant(fold_distance - remainder_bits);
// Which halves of its two operands a carry-less multiplication takes.
constexpr int first_halves = 0x00;
constexpr int second_halves = 0x11;

// Each multiplication waits for the one before, so a long run is folded in four lanes of interleaved blocks, each
// carried past the three of the others as well, and the lanes are then folded into one another.
constexpr size_t fold_lane_count = 4;
constexpr size_t fold_stride = fold_lane_count * fold_block_size;
constexpr unsigned lane_fold_distance = 8 * fold_stride;
constexpr uint64_t lane_first_half_constant = reflected_fold_constant(lane_fold_distance + remainder_bits);
constexpr uint64_t lane_second_half_constant = reflected_fold_constant(lane_fold_distance - remainder_bits);
// Below this, the lanes take longer to set up and join than they save.
constexpr size_t least_lane_folded_count = 2 * fold_stride;

__attribute__((target("pclmul,sse2"))) __m128i load_block(const uint8_t* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

/// `block` carried past the distance that `constants` stand for, with `next` added.
__attribute__((target("pclmul,sse2"))) __m128i fold_block(__m128i block, __m128i constants, __m128i next)
{
    const __m128i first = _mm_clmulepi64_si128(block, constants, first_halves);
    const __m128i second = _mm_clmulepi64_si128(block, constants, second_halves);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

} // namespace

__attribute__((target("pclmul,sse2"))) uint32_t update_crc32_by_folding(uint32_t crc, const void* data, size_t count)
{
    if (count < fold_block_size)
        return update_crc32_by_tables(crc, data, count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const __m128i constants =
        _mm_set_epi64x(static_cast<int64_t>(second_half_constant), static_cast<int64_t>(first_half_constant));
    __m128i block = _mm_xor_si128(load_block(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
    if (count >= least_lane_folded_count) {
        const __m128i lane_constants = _mm_set_epi64x(static_cast<int64_t>(lane_second_half_constant),
                                                      static_cast<int64_t>(lane_first_half_constant));
        // A vector type in a template argument would lose its alignment.
        __m128i lanes[fold_lane_count] = {block};
        for (size_t lane = 1; lane < fold_lane_count; ++lane)
            lanes[lane] = load_block(bytes + lane * fold_block_size);
        for (bytes += fold_stride, count -= fold_stride; count >= fold_stride;
             bytes += fold_stride, count -= fold_stride)
            for (size_t lane = 0; lane < fold_lane_count; ++lane)
                lanes[lane] = fold_block(lanes[lane], lane_constants, load_block(bytes + lane * fold_block_size));
        block = lanes[0];
        for (size_t lane = 1; lane < fold_lane_count; ++lane)
            block = fold_block(block, constants, lanes[lane]);
    } else {
        bytes += fold_block_size;
        count -= fold_block_size;
    }
    for (; count >= fold_block_size; bytes += fold_block_size, count -= fold_block_size)
        block = fold_block(block, constants, load_block(bytes));
    std::array<uint8_t, fold_block_size> last;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last.data()), block);
    return update_crc32_by_tables(update_crc32_by_tables(0, last.data(), last.size()), bytes, count);
}

bool can_fold_crc32()
{
    static const bool supported = __builtin_cpu_supports("pclmul");
    return supported;
}

uint32_t update_crc32(uint32_t crc, const void* data, size_t count)
{
    if (count >= least_folded_count && can_fold_crc32())
        return update_crc32_by_folding(crc, data, count);
    return update_crc32_by_tables(crc, data, count);
}

#else

bool can_fold_crc32()
{
    return false;
}

uint32_t update_crc32_by_folding(uint32_t crc, const void* data, size_t count)
{
    return update_crc32_by_tables(crc, data, count);
}

uint32_t update_crc32(uint32_t crc, const void* data, size_t count)
{
    return update_crc32_by_tables(crc, data, count);
}

#endif
