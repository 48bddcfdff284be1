// Alignment limits and the arithmetic around them.
#pragma once

#include <cstdint>

/// 0 in a field means "not set".
struct talignmentrecord {
    int32_t proc_align = 0;
    int32_t loop_align = 0;
    int32_t jump_align = 0;
    int32_t const_align_min = 0;
    int32_t const_align_max = 0;
    int32_t var_align_min = 0;
    int32_t var_align_max = 0;
    int32_t local_align_min = 0;
    int32_t local_align_max = 0;
    int32_t record_align_min = 0;
    int32_t record_align_max = 0;
    int32_t max_c_record_align = 0;

    bool operator==(const talignmentrecord&) const = default;
};

/// Tightens `target` by `source`: lower bounds only grow, upper bounds only shrink.
void merge_alignment(talignmentrecord& target, const talignmentrecord& source);

/// The smallest power of two that is at least `size`, but at most 32.
constexpr int alignment_for_size(int64_t size)
{
    int alignment = 1;
    while (alignment < size && alignment < 32)
        alignment *= 2;
    return alignment;
}

/// A bound that is not positive does not count.
constexpr int clamp_alignment(int value, int min, int max)
{
    if (min > 0 && value < min)
        return min;
    return max > 0 && value > max ? max : value;
}

/// The alignment of a global variable or a typed constant within the active limits.
int var_alignment_for_size(int64_t size);
int const_alignment_for_size(int64_t size);

/// `value` rounded away from zero to a multiple of `alignment`; an alignment below 2 changes nothing.
template <typename T>
constexpr T align_up(T value, int64_t alignment)
{
    if (alignment <= 1)
        return value;
    const auto wide = static_cast<int64_t>(value);
    return static_cast<T>((wide + (wide < 0 ? 1 - alignment : alignment - 1)) / alignment * alignment);
}
