// The entry into the parser.
#pragma once

#include <string>

class tmodule;

// Create and free what all modules of a run share. The options must be final.
void prepare_parser_state();
void release_parser_state();

// Compiles a program, library, package or unit with every unit that it needs. The unit loader calls it again, in
// the middle of a `uses` clause, for a unit that has to be compiled from source.
void compile_source_file(const std::string& file_name);
// Takes up a unit that was parsed to its end but waited for the bodies of generics, once the unit that it waited for
// is done; its files are written when it has all its methods.
void finish_compiling_awaiting_unit(tmodule& unit);
