// What a package and the programs that take units from it share beside routines and variables: the type tables of
// the contained units, and one heap.
#pragma once

#include <string>
#include <vector>

class tmodule;
class tstaticvarsym;

// Packages need an export library that takes exports by name alone, and import libraries for their users.
bool target_has_packages();

// The global names of a unit's data that its code does not reach as variables: its VMTs, type information,
// initialisation tables, enumeration name tables and resource strings.
std::vector<std::string> unit_table_names(const tmodule& unit);
// Offers the package's memory manager to the programs that use it.
void export_package_heap();

// Whether a package exports the variable, and its users reach it there. A variable that the unit declares external
// is not the package's: each image has its own, such as its tables. One of an implementation that is not public has
// a name that only its unit's object file knows.
bool is_shared_variable(const tstaticvarsym& variable);
// The package whose library a unit file names, in upper case; empty for a unit that is in none.
std::string package_of_unit(const tmodule& unit);
// The name of that library's import library, as the unit file gives it; empty for a unit that is in none.
std::string import_library_of_unit(const tmodule& unit);
// The word that a package exports for a unit that it offers, and that the images taking the unit from it import:
// its name changes with the unit's interface.
std::string unit_interface_name(const tmodule& unit);
void export_unit_interface(const tmodule& unit);
// The word that a package exports when it holds a run-time library of its own.
std::string package_users_name(std::string_view package_name);
// Whether the module being compiled takes the unit's code from a package instead of linking it.
bool is_taken_from_package(const tmodule& unit);
// The units that the module takes from packages which start them when they are loaded.
std::vector<const tmodule*> units_started_by_packages();
// The names of the unit's variables, thread variables and type tables, which an image that takes the unit from a
// package reaches through its import table.
std::vector<std::string> data_taken_from_package(const tmodule& unit);
// A unit whose code the program takes from a package: its variables, thread variables and type tables are reached
// through the program's import table.
void take_unit_from_package(tmodule& unit);
// A unit that may hold the addresses of imported tables needs an initialization to fill them in.
bool unit_needs_package_start();
// The routine that fills in the module's words of imported data and in a program takes the package's heap; empty if
// the module takes nothing from a package. A program runs it right after its system unit has started, or, when it
// takes the run-time library from a package, first thing in its main block; it then starts the program's units.
std::string package_start_routine();
// Once the module's data is final. An image that takes the run-time library from a package gets its entry here too.
void write_package_start();
// The routine that the run-time library's table starts right after the system unit, if any.
std::string start_routine_after_system();
// A package that holds the run-time library finalises the units of the program that uses it before its own: the
// program leaves the table of them in the package's word, and the routine named here, last in the package's table,
// walks it. Empty in a package that takes the run-time library from another.
std::string package_users_stop();
void write_package_users();
