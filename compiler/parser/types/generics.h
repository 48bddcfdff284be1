// A generic is kept as the tokens of its declaration. To specialise it is to parse them again, with the type
// parameters bound to actual types.
#pragma once

#include <vector>

class tdef;
class tmodule;
class TSymtablestack;
class ttypesym;

// Reads the "<T, U>" of a generic's declaration into symbols that are in no table yet.
std::vector<ttypesym*> parse_generic_parameter_list();

// Reads the "<...>" behind a generic's name. Inside the body of a generic the result is undefined_def.
tdef* specialize_generic(tdef* generic);

// The type itself, or error_def after reporting that it is a generic and has not been specialised.
tdef* refuse_generic(tdef* type);

bool is_generic_or_specialisation(const tdef* type);

// A generic's tokens are read again among the names that were visible where it was written.
const tmodule& module_of_generic(const tdef& generic);
TSymtablestack scopes_of_used_units(const tmodule& module);
