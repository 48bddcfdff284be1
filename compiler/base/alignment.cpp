// Alignment limits and the arithmetic around them.
#include "base/alignment.h"

#include "base/settings.h"

#include <algorithm>

void merge_alignment(talignmentrecord& target, const talignmentrecord& source)
{
    using Limits = talignmentrecord;
    // An unset source bound is 0 and loses the max against any positive target, so it loosens
    // nothing.
    for (auto lower : {&Limits::proc_align, &Limits::loop_align, &Limits::jump_align, &Limits::const_align_min,
                       &Limits::var_align_min, &Limits::local_align_min, &Limits::record_align_min})
        target.*lower = std::max(target.*lower, source.*lower);
    // Zero means no limit here, so a plain minimum would be wrong. An unset target takes the
    // source as it is, and an unset source is skipped: a target of 16 becomes 8 with a source of
    // 8, but stays 16 with a source of 0.
    for (auto upper : {&Limits::const_align_max, &Limits::var_align_max, &Limits::local_align_max,
                       &Limits::record_align_max, &Limits::max_c_record_align})
        if (target.*upper == 0 || (source.*upper > 0 && source.*upper < target.*upper))
            target.*upper = source.*upper;
}

int var_alignment_for_size(int64_t size)
{
    const talignmentrecord& limits = active_settings.alignment;
    // A size of 12 gives 16, which a maximum of 8 cuts to 8.
    return clamp_alignment(alignment_for_size(size), limits.var_align_min, limits.var_align_max);
}

int const_alignment_for_size(int64_t size)
{
    const talignmentrecord& limits = active_settings.alignment;
    return clamp_alignment(alignment_for_size(size), limits.const_align_min, limits.const_align_max);
}
