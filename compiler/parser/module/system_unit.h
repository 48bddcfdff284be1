// The built-in routines and base types. They are created while the system unit is compiled and go into its unit
// file; every other module finds the types there under names that no identifier can spell.
#pragma once

// All three work on `system_unit_table`.
void register_internal_routines();
void create_base_types();
void load_base_types();
