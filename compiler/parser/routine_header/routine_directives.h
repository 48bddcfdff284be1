// The directives behind a routine header or a procedure type: calling conventions, VIRTUAL, EXTERNAL and the like.
#pragma once

#include "base/enum_set.h"

#include <cstdint>

class tabstractprocdef;
class tprocdef;

enum tdirectivecontextflag : uint8_t {
    dctx_body, // A body follows; cleared by directives such as FORWARD and EXTERNAL.
    dctx_implementation,
    dctx_interface,
    dctx_object,
    dctx_procvar,
};
using tdirectivecontext = enum_set<tdirectivecontextflag>;

// Whether the current token is a directive; with `for_procvar`, one that a procedure type can have.
bool is_routine_directive(bool for_procvar);

void parse_routine_directives(tabstractprocdef& routine, tdirectivecontext& context);
void parse_procvar_directives(tabstractprocdef& procedure_type);
void parse_method_directives(tprocdef& method);

// An unsupported calling convention is reported once in a run; this starts a new run.
void reset_routine_directives();
