// Run-time type information. A type has up to two records: the full one, which describes it, and the initialisation
// one, which lists what the run-time library must initialise and finalise in a value of it.
#pragma once

#include "symbols/def.h"

#include <string>
#include <vector>

class TAsmSymbol;

// Writes the record, and those that it refers to, unless it is written already or the type is another module's.
void emit_type_info(tdef* def, RttiKind kind);

TAsmSymbol* get_type_info_symbol(tdef* def, RttiKind kind);
// The tables that take an enumeration's values to their names and back.
TAsmSymbol* get_ord_to_str_label(tdef* def, RttiKind kind);
TAsmSymbol* get_str_to_ord_label(tdef* def, RttiKind kind);
std::vector<std::string> enumeration_table_names(tdef* def);
