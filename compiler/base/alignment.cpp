// Alignment limits and the arithmetic around them.
#include "base/alignment.h"

#include "base/settings.h"

#include <algorithm>

void merge_alignment(talignmentrecord& target, const talignmentrecord& source)
{
    using limits = talignmentrecord;
    for (auto lower : {&limits::proc_align, &limits::loop_align, &limits::jump_align, &limits::const_align_min,
                       &limits::var_align_min, &limits::local_align_min, &limits::record_align_min})
        target.*lower = std::max(target.*lower, source.*lower);
    for (auto upper : {&limits::const_align_max, &limits::var_align_max, &limits::local_align_max,
                       &limits::record_align_max, &limits::max_c_record_align})
        if (target.*upper == 0 || (source.*upper > 0 && source.*upper < target.*upper))
            target.*upper = source.*upper;
}

int var_alignment_for_size(int64_t size)
{
    const talignmentrecord& limits = active_settings.alignment;
    return clamp_alignment(alignment_for_size(size), limits.var_align_min, limits.var_align_max);
}

int const_alignment_for_size(int64_t size)
{
    const talignmentrecord& limits = active_settings.alignment;
    return clamp_alignment(alignment_for_size(size), limits.const_align_min, limits.const_align_max);
}
