// A routine can be declared twice, first without its body, and overloads share a name. This decides which of the
// two a new header is, and settles the names that the linker sees.
#pragma once

#include <string>

class tprocdef;

// True when `routine` completes an earlier declaration, which then replaces it unless the two disagree.
// Otherwise it is added to its symbol as a new overload.
bool match_forward_declaration(tprocdef*& routine);

// A header that repeats its only earlier declaration exactly, as the header of a body usually does, needs no hidden
// parameters of its own and no comparison: it is merged into that declaration, and `routine` becomes it. False, with
// nothing changed but the header's calling convention, for any other header, which is to be finished and matched.
bool complete_repeated_declaration(tprocdef*& routine);

void set_routine_assembler_names(tprocdef& routine);

// The name under which an external routine is linked; empty when that is its mangled name.
std::string get_import_name(tprocdef& routine);
