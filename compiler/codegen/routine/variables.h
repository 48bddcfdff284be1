// Places, initial values and clean-up of the parameters, variables and temporaries of the active routine.
#pragma once

class TAsmList;
class TSymtable;
class tabstractnormalvarsym;
class tstaticvarsym;

// Gives every variable of the table a register or frame space; parameters get their registers when they are loaded.
void alloc_symtable_locations(TAsmList& list, TSymtable& table);
void alloc_register_var(TAsmList& list, tabstractnormalvarsym& variable);
void free_symtable_locations(TAsmList& list, TSymtable& table);

// Brings the parameters from where the convention delivers them to where the body expects them.
void load_incoming_params(TAsmList& list);

void generate_initialize_code(TAsmList& list);
void generate_finalize_code(TAsmList& list);

// Reserves the storage of a global variable.
void emit_uninitialised_var(tstaticvarsym& variable);
