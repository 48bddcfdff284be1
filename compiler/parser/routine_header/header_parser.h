// Routine headers. A header is read here, then its directives (routine_directives.h); it is completed with its
// hidden parameters (hidden_parameters.h) and last matched against earlier declarations (forward_matching.h).
#pragma once

#include "symbols/def.h"

// Reads a header including its semicolon. `owner` is the object type being declared, if any. The result is null
// when the header only mapped an interface method to its implementation.
tprocdef* parse_routine_header(tobjectdef* owner);

// The name and the parameter list; null as above.
tprocdef* parse_routine_name(tobjectdef* owner, tprockind kind);

// Reads "(...)" into the parameter table of a routine or procedure type.
void parse_parameter_list(tabstractprocdef& routine);

// The parameters and the result of a procedure type, from behind its keyword.
void parse_procedure_type_signature(tprocvardef& type, bool is_function);
