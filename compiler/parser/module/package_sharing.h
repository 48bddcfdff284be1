// What a package and the programs that take units from it share beside routines and variables: the type tables of
// the contained units, and one heap.
#pragma once

#include <string>
#include <vector>

class tmodule;

// The global names of the VMTs, type information, initialisation tables and enumeration name tables of a unit.
std::vector<std::string> unit_type_table_names(const tmodule& unit);
// Offers the package's memory manager to the programs that use it.
void export_package_heap();

// A unit whose code the program takes from a package: its variables and type tables are reached through the
// program's import table.
void take_unit_from_package(tmodule& unit);
// Writes, once the program's data is final, the routine that the program runs right after its system unit has
// started, and returns its name; empty if the program takes nothing from a package.
std::string write_package_start();
