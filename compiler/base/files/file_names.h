// Taking file names apart and putting them into the form of the host or the target. Both "/" and "\" separate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ttargetinfo;

/// With its final separator; empty when there is none.
std::string extract_file_path(std::string_view name);
std::string extract_file_name(std::string_view name);
/// With its dot; empty when there is none.
std::string extract_file_ext(std::string_view name);
/// `extension` includes its dot, and may be empty.
std::string change_file_ext(std::string_view name, std::string_view extension);
/// Without directory and extension.
std::string extract_base_name(std::string_view name);

bool is_absolute_path(std::string_view path);
/// Absolute, and without "." and ".." among its parts.
std::string expand_file_name(std::string_view name);
std::string backslashes_to_slashes(std::string_view text);

/// How a directory that is the current one is written: "./" or empty.
enum CurrentDirectory : uint8_t { current_as_empty, current_as_dot };

/// A directory in the host's form, with a final separator.
std::string fix_path(std::string_view path, CurrentDirectory current);
std::string fix_file_name(std::string_view name);
std::string fix_target_file_name(std::string_view name);

/// With a final separator.
const std::string& get_current_directory();
/// "./"
std::string current_directory_prefix(const ttargetinfo& system);
