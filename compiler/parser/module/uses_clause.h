// Makes the units that a module depends on visible in it.
//
// Loading a unit may compile the active module a second time, to its end. The functions that return bool then say
// false, and the caller must stop at once: its scanner and its tables are gone.
#pragma once

#include <string>

// The system unit, and those that the mode and the options ask for.
[[nodiscard]] bool add_default_units();
bool add_default_unit(const std::string& name);
// The units of -Fa.
void add_units_from_option();
// Does nothing unless `uses` is the current token.
[[nodiscard]] bool parse_uses_clause();
// Opens the scopes of all used units, in order, so that the last one wins a lookup.
void enter_used_units();
// Adds the unit that implements variants, if the module needs it and nobody has loaded it.
void check_implicit_variants();
