// PalmOS, for which the compiler makes object files but cannot link them. It is the one big-endian target.
#include "link/resources.h"
#include "link/targets/targets.h"

void register_palmos_target()
{
    // A copy, so that the change below doesn't reach other targets that use word_alignment.
    talignmentrecord alignment = word_alignment;
    // Caps the alignment of record fields at 2: a four-byte field after a two-byte one can start
    // at offset 2 instead of 4.
    alignment.record_align_max = 2;
    register_target({.system = target_palmos,
                     .name = "PalmOS",
                     .short_name = "PalmOS",
                     .flags = {tf_palmos_code_resources, tf_palmos_data_resources, tf_smartlink_sections,
                               tf_requires_proper_alignment},
                     .env_unit_path = "PALMUNITS",
                     .c_prefix = "_",
                     .endian = endian_big,
                     .alignment = alignment,
                     .stack_limit = 8 * 1024});
    // The resource compiler is registered separately from the target, and uses the plain
    // tresourcefile class.
    register_resource_compiler({.id = rescompiler_pilrc,
                                .res_bin = "pilrc",
                                .res_cmd = "-I $INC $RES",
                                .res_file_class = factory<tresourcefile(std::string)>::of<tresourcefile>()});
}
