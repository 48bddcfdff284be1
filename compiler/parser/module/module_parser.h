// The parsers of whole modules. Each starts at the module's first token and ends with its output files.
#pragma once

void compile_unit();
void compile_program(bool is_library);
void compile_package();
