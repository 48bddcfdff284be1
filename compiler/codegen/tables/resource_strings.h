// The resource strings of a module: a table through which the run-time library can replace their values, and a text
// file from which translations are prepared.
#pragma once

#include <string>
#include <string_view>

class tconstsym;

// Begins the names of the table and of its entries.
inline constexpr std::string_view resource_string_prefix = "RESSTR";

void generate_resource_strings();

// The symbol of a string's table entry, whose second word is the current value.
std::string resource_string_entry_name(const tconstsym& symbol);
