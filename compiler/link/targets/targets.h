// Each target registers its description, with the classes that link for it.
#pragma once

#include "base/target_info.h"

void register_linux_target();
void register_wince_target();
void register_gba_target();
void register_palmos_target();
void register_nds_target();
void register_embedded_target();
void register_symbian_target();

/// The archivers and all the targets.
void register_link_components();

/// The alignment limits of the targets that link ELF files.
inline constexpr talignmentrecord elf_alignment{.proc_align = 4,
                                                .loop_align = 4,
                                                .const_align_max = 4,
                                                .var_align_max = 4,
                                                .local_align_min = 4,
                                                .local_align_max = 8,
                                                .record_align_max = 4,
                                                .max_c_record_align = 4};

/// Those of the others, on which nothing is aligned beyond a word.
inline constexpr talignmentrecord word_alignment{.proc_align = 4,
                                                 .loop_align = 4,
                                                 .const_align_max = 4,
                                                 .var_align_max = 4,
                                                 .local_align_max = 4,
                                                 .record_align_max = 4,
                                                 .max_c_record_align = 4};
