// The two ways of linking a PE image, and the assembler that needs no outside tool either.
#pragma once

#include "base/factory.h"
#include "link/linker.h"

#include <string_view>

factory<TLinker()> internal_pe_linker_class();
/// With the GNU tools.
factory<TLinker()> external_pe_linker_class();

void register_pecoff_assembler();

/// The routine of the run-time library that the system calls first.
std::string_view pe_entry_name(bool is_shared_library);
