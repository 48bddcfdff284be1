// The parsers of whole modules. Each starts at the module's first token and ends with its output files.
#pragma once

#include "base/switches.h"

void compile_unit();
void compile_program(ImageKind kind);
void compile_package();
