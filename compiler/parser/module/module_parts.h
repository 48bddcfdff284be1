// What the parsers of units, programs and packages have in common.
#pragma once

#include "parser/routine/routine_body.h"

#include <string>

class tstoredsymtable;

// Derives the names of the output files from the source that is being read.
void name_output_files();
void choose_relocation(ImageKind kind);
// From here on, directives can no longer change the module as a whole.
void close_module_header();
tstoredsymtable* create_static_table();
// Lets the module qualify its own names.
void declare_module_name();

// The main block, the initialization and the finalization are routines whose locals are the module's static table.
RoutinePtr create_main_procedure(const std::string& name, tprockind kind);
RoutinePtr create_initialization_routine();
// An initialization that only sets up the managed global variables.
RoutinePtr create_implicit_initialization();
// The finalization part if one follows, else an implicit one if managed global variables need it, else null.
RoutinePtr parse_finalization(bool has_managed_variables);
bool has_managed_global_variables();
// Accepts null.
void generate_module_routine(RoutinePtr routine);
void release_module_routine(RoutinePtr routine);

// The checks for what was declared but never used or completed.
void check_static_table();
void write_import_library();
