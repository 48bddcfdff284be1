// What a package and the programs that take units from it share beside routines and variables: the type tables of
// the contained units, and one heap.
#pragma once

#include <string>
#include <vector>

class tmodule;

// Packages need an export library that takes exports by name alone, and import libraries for their users.
bool target_has_packages();

// The global names of a unit's data that its code does not reach as variables: its VMTs, type information,
// initialisation tables, enumeration name tables and resource strings.
std::vector<std::string> unit_table_names(const tmodule& unit);
// Offers the package's memory manager to the programs that use it.
void export_package_heap();

// A unit whose code the program takes from a package: its variables, thread variables and type tables are reached
// through the program's import table.
void take_unit_from_package(tmodule& unit);
// A unit that may hold the addresses of imported tables needs an initialization to fill them in.
bool unit_needs_package_start();
// The routine that fills in the module's words of imported data and in a program takes the package's heap; empty if
// the module takes nothing from a package. A program runs it right after its system unit has started.
std::string package_start_routine();
// Once the module's data is final.
void write_package_start();
