// The entry into the parser.
#pragma once

#include <string>

// Create and free what all modules of a run share. The options must be final.
void prepare_parser_state();
void release_parser_state();

// Compiles a program, library, package or unit with every unit that it needs. The unit loader calls it again, in
// the middle of a `uses` clause, for a unit that has to be compiled from source.
void compile_source_file(const std::string& file_name);
