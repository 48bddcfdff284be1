// From the finished assembler lists of the active module to its object file, and from there to the program.
#pragma once

#include "base/switches.h"

class TSymtable;

// A module without errors could not be assembled or linked; its commands are in the script. Not saved by a nested
// compilation: the script is the whole run's.
inline bool outside_tool_failed = false;

// Fatal when errors have been reported.
void stop_on_errors();

bool module_has_code();
// Assembles the module and lists the result among its link inputs.
void create_module_object();
// The local tables of inline routines stay, since their stored trees refer to them.
void free_routine_local_tables(TSymtable& table);

// Links the main module with all loaded units.
void link_main_module(ImageKind kind);
