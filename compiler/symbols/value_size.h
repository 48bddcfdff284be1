// The width and signedness in which code generation handles a value.
#pragma once

#include <cstdint>

// clang-format off
enum tvaluesize : uint8_t {
    sz_none,
    sz_8, sz_16, sz_32, sz_64, sz_128,
    sz_s8, sz_s16, sz_s32, sz_s64, sz_s128,
    sz_f32, sz_f64, sz_f80, sz_c64, sz_f128,
    sz_m8, sz_m16, sz_m32, sz_m64, sz_m128,
    sz_ms8, sz_ms16, sz_ms32, sz_ms64, sz_ms128,
};

inline constexpr uint8_t value_size_byte_counts[] = {
    0,
    1, 2, 4, 8, 16,
    1, 2, 4, 8, 16,
    4, 8, 10, 8, 16,
    1, 2, 4, 8, 16,
    1, 2, 4, 8, 16,
};
// clang-format on

/// The size of a pointer on the target, in bytes.
inline constexpr int32_t target_pointer_size = 4;

constexpr int32_t value_size_bytes(tvaluesize size)
{
    return value_size_byte_counts[size];
}

constexpr bool is_signed_value_size(tvaluesize size)
{
    return size >= sz_s8 && size <= sz_s128;
}

constexpr bool is_64bit_value_size(tvaluesize size)
{
    return size == sz_64 || size == sz_s64;
}

constexpr tvaluesize unsigned_value_size(tvaluesize size)
{
    if (is_signed_value_size(size))
        return static_cast<tvaluesize>(size - sz_s8 + sz_8);
    return size >= sz_ms8 ? static_cast<tvaluesize>(size - sz_ms8 + sz_m8) : size;
}

constexpr tvaluesize signed_value_size(tvaluesize size)
{
    return size >= sz_8 && size <= sz_128 ? static_cast<tvaluesize>(size - sz_8 + sz_s8) : size;
}

/// The unsigned size of that many bytes; sz_none when no register or register pair has that width.
constexpr tvaluesize value_size_for_bytes(int64_t bytes)
{
    switch (bytes) {
    case 1: return sz_8;
    case 2: return sz_16;
    case 4: return sz_32;
    case 8: return sz_64;
    default: return sz_none;
    }
}
