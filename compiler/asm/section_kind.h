// The kinds of section that code and data can be put into. Each output format has its own names for them.
#pragma once

#include <cstdint>

enum tsectionkind : uint8_t {
    sk_none,
    sk_code,
    sk_data,
    sk_rodata,
    sk_rodata_norel, // read-only data that holds no addresses
    sk_bss,
    sk_threadvar,
    sk_pdata, // WinCE exception tables
    sk_stub,
    sk_stab,
    sk_stabstr,
    sk_idata2, // PE import tables
    sk_idata4,
    sk_idata5,
    sk_idata6,
    sk_idata7,
    sk_edata, // PE export table
    sk_eh_frame,
    sk_debug_frame,
    sk_debug_info,
    sk_debug_line,
    sk_debug_abbrev,
    sk_vlt, // the compiler's own records
    sk_toc,
    sk_init,
    sk_fini,
    sk_debug_ranges,
};
constexpr int section_kind_count = sk_debug_ranges + 1;

// Where a named section goes among the others of its kind when the linker sorts them by name.
enum tsectionorder : uint8_t { sord_begin, sord_normal, sord_end };
