// The resource strings of a module: a table through which the run-time library can replace their values, and a text
// file from which translations are prepared.
#pragma once

#include <string>

class tconstsym;

void generate_resource_strings();

// The symbol of a string's table entry, whose second word is the current value.
std::string resource_string_entry_name(const tconstsym& symbol);
