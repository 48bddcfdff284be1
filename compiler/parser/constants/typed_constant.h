// Typed constants and initialised variables. Their values never become trees: they are written straight into the
// module's assembler data as they are read.
#pragma once

class TAsmList;
class tdef;
class tstaticvarsym;

// Reads what follows the "=", through the semicolon and any directives, and appends the variable to `list`.
void parse_typed_constant(TAsmList& list, tstaticvarsym& variable);

// Reads one value and appends exactly as many bytes as its type has.
void read_typed_constant_value(TAsmList& list, tdef& type);
