// What the names in a compile-time expression stand for: macros, and the symbols of the program.
#pragma once

#include "scanner/directives/expression.h"

// A number, a macro's value or a constant's. Any other name is a string that spells it.
PreprocessorValue evaluate_preproc_name(const std::string& name);

// SIZEOF and HIGH of a variable or type; empty after an error.
std::string preproc_size_of(const std::string& name);
std::string preproc_high_of(const std::string& name);
