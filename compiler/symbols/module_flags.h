// What a module contains and how it is linked. The set is stored in the header of the unit file, so the bit
// numbers are fixed.
#pragma once

#include "base/enum_set.h"

#include <cstdint>

enum UnitFileFlag : uint8_t {
    uf_init = 0,
    uf_finalize = 1,
    uf_big_endian = 2, // byte order of the compiler that wrote the file
    uf_in_library = 5, // the code has been moved into a package
    uf_smart_linked = 6,
    uf_static_linked = 7,
    uf_shared_linked = 8,
    uf_no_link = 10, // the module has no code or data
    uf_has_resourcestrings = 11,
    uf_little_endian = 12,
    uf_release = 13, // built with -Ur: its sources are never looked at again
    uf_threadvars = 14,
    uf_fpu_emulation = 15,
    uf_has_debuginfo = 16,
    uf_local_symtable = 17, // the file holds the implementation table too
    uf_uses_variants = 18,
    uf_has_resourcefiles = 19,
    uf_has_exports = 20,
    uf_started_by_package = 21, // in a package that starts it when it is loaded, not in the programs that use it
    uf_virtual_links = 22,      // the objects describe their virtual tables and the reads of their slots (-Xv)
};

using tunitfileflags = enum_set<UnitFileFlag>;
