// Marks the unit files of a package as belonging to it.
#pragma once

#include <string>

// Writes the unit file to the destination, which may be the file itself, naming the package's import library and
// saying that the package starts the unit when it is loaded. A failure is reported, and leaves the destination as it
// was.
bool rewrite_unit_file_for_library(const std::string& file_name, const std::string& destination,
                                   const std::string& package_name);
// A unit file that names a package already cannot be given to another; said before the package is written.
bool refuse_unit_in_library(const std::string& file_name, bool is_in_library);
