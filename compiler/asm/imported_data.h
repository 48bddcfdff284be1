// Data that an image takes from a DLL: the tables of the units that a program takes from a package.
//
// The loader puts the address of each such table into a slot of the import table, and the symbol that the image
// links against names that slot, not the table, and is named apart from it. Code therefore loads the slot before it can
// use the address. A word of data cannot do that: it is filled in when the image starts (see arm/package_start.h), and
// the table that holds it moves into writable data. A program does that right after its system unit has started, a unit
// when its initialization begins.
#pragma once

#include <string>
#include <string_view>

class TAsmSymbol;

class tmodule;

// From now on a reference to `name` reaches the data through its import slot.
void import_data_by_name(std::string name);
bool any_data_imported();
bool is_imported_data(const TAsmSymbol* symbol);
bool is_imported_data(std::string_view name);
// The slot has a name of its own, which only the package's import library defines: code that reaches the data
// directly and code that reaches it through the slot cannot then be linked together unnoticed.
std::string import_slot_name(std::string_view data_name);
TAsmSymbol* import_slot(const TAsmSymbol& data);

// The routine that fills in the module's words of imported data. A unit's initialization calls it first, and so does
// the main block of an image that takes the run-time library from a package, since it then starts its units itself.
std::string package_start_name(const tmodule& module);

// The package that the system unit comes from, in the case of its import library's name; empty if none.
void note_runtime_package(std::string name);
const std::string& runtime_package_name();
inline bool runtime_taken_from_package()
{
    return !runtime_package_name().empty();
}
