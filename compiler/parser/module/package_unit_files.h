// Marks the unit files of a package as belonging to it.
#pragma once

#include <cstdint>
#include <string>

// Who starts a unit in a package: the programs that use it, or the package itself, when it is loaded.
enum UnitStarter : uint8_t { started_by_users, started_by_package };

// Writes the unit file to the destination, which may be the file itself, naming the package's import library. A
// failure is reported, and leaves the destination as it was.
bool rewrite_unit_file_for_library(const std::string& file_name, const std::string& destination,
                                   const std::string& package_name, UnitStarter starter);
// A unit file that names a package already cannot be given to another; said before the package is written.
bool refuse_unit_in_library(const std::string& file_name, bool is_in_library);
