// The declaration sections of a program, unit or routine. Each parser consumes its keyword, then reads declarations
// into the innermost scope for as long as an identifier follows.
#pragma once

#include "base/position.h"

#include <string_view>

class tconstsym;

void parse_const_section();
void parse_label_section();
void parse_type_section();
void parse_var_section();
void parse_threadvar_section();
void parse_property_section();
void parse_resourcestring_section();

// A type section without its keyword.
void parse_type_declarations();

// Reads a constant expression into a symbol that is in no table yet; null when the expression is not constant.
tconstsym* read_constant_symbol(std::string_view name, tfileposition position);
