// Places, initial values and clean-up of the parameters, variables and temporaries of the active routine.
#pragma once

#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <vector>

class TAsmList;

// The static variables, locals and parameters of a table, in order.
std::vector<tabstractnormalvarsym*> variables_of(const TSymtable& table);

// Whether a variable of the type must be initialised and finalised.
inline bool is_managed_type(const tdef* type)
{
    return !is_class(type) && type->needs_init_table();
}

// Gives every variable of the table a register or frame space; parameters get their registers when they are loaded.
void alloc_symtable_locations(TAsmList& list, const TSymtable& table);
void alloc_register_var(TAsmList& list, tabstractnormalvarsym& variable);
void free_symtable_locations(TAsmList& list, const TSymtable& table);

// Brings the parameters from where the convention delivers them to where the body expects them.
void load_incoming_params(TAsmList& list);
// An open array that is passed by value is copied to the heap, unless the convention does not pass its length.
bool has_open_array_copy(const tparavarsym& parameter);
const tparavarsym& high_parameter_of(const tparavarsym& parameter);

void generate_initialize_code(TAsmList& list);
void generate_finalize_code(TAsmList& list);

// Reserves the storage of a global variable.
void emit_uninitialised_var(tstaticvarsym& variable);

// "r11-44", for comments in the assembler file.
std::string frame_address_text(tregcode base, int32_t offset);
