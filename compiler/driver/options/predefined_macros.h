// The macros that tell a source file by which compiler and for what it is being compiled.
#pragma once

#include "base/switches.h"
#include "symbols/syms/simple_symbols.h"

#include <string_view>

void set_macro_defined(std::string_view name, MacroState state);

/// Those of the current target; they are undefined again when -T chooses another.
void define_target_macros(MacroState state);
/// Those of this compiler.
void define_standard_macros();
/// Those that depend on the options, once these are final.
void define_setting_macros();

/// Chooses one of `gs_link_static`, `gs_link_smart` and `gs_link_shared`, with its macro.
void set_link_mode(tglobalswitchbit mode);
