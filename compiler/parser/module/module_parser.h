// The parsers of whole modules. Each starts at the module's first token and ends with its output files.
#pragma once

#include "base/switches.h"

void compile_unit();
// Takes up a unit that `compile_unit` left waiting for the bodies of generics: compiles the methods of its
// specialisations that it can now, and writes its files once it has them all.
void finish_unit_awaiting_generics();
void compile_program(ImageKind kind);
void compile_package();
