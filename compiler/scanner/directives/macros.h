// Macros serve as conditional symbols, as compile-time variables and, with {$MACRO ON}, as replacement text.
//
// A directive only ever changes the macro table of its own module. To redefine or undefine a macro from the command
// line or from a used unit is to hide it behind a local one.
#pragma once

#include "symbols/syms/simple_symbols.h"

#include <string_view>

// Whether the macro is defined; asking counts as a use.
bool test_macro_defined(std::string_view name);

// For the macros that mirror a setting, such as the language mode.
void set_setting_macro(std::string_view name, MacroState state);
