// The directives behind a routine header or a procedure type: calling conventions, VIRTUAL, EXTERNAL and the like.
#pragma once

#include "base/enum_set.h"

#include <cstdint>

class tabstractprocdef;
class tdef;
class tprocdef;
class tprocvardef;

enum DirectiveContextFlag : uint8_t {
    dctx_body, // A body follows; cleared by directives such as FORWARD and EXTERNAL.
    dctx_implementation,
    dctx_interface,
    dctx_object,
    dctx_procvar,
    dctx_embedded, // The next semicolon belongs to what the procedure type is a part of.
};
using tdirectivecontext = enum_set<DirectiveContextFlag>;

enum DirectiveHolder : uint8_t { directive_of_any_routine, directive_of_procvar };

// Whether the current token is a directive that the holder can have.
bool is_routine_directive(DirectiveHolder holder);

void parse_routine_directives(tabstractprocdef& routine, tdirectivecontext& context);
void parse_procvar_directives(tprocvardef& type);
void parse_method_directives(tprocdef& method);

// Reads the directives of a procedure type, if there are any, and adds its hidden parameters.
void complete_procedure_type(tprocvardef& type);
// The same for the type of an array's elements or of a parameter.
void complete_embedded_procedure_type(tprocvardef& type);

// A procedure type that was written out in a declaration and has still to be completed; null for any other type.
tprocvardef* as_anonymous_procedure_type(tdef* type);
// True when the type is one, and directives followed it; they have been read with their semicolon.
bool parse_anonymous_procvar_directives(tdef* type);
