// From the tree of a routine to its finished code in the module's procedure list.
#pragma once

class tcgprocinfo;

// Does nothing once an error has been reported.
void generate_procedure_code(tcgprocinfo& routine);
void generate_procedure_and_nested(tcgprocinfo& routine);
