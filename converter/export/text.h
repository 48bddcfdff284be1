// Paths, names and times as text. Nothing here depends on the locale or looks at the file system.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

[[gnu::format(printf, 1, 2)]] std::string format_text(const char* format, ...);

std::string to_upper(std::string text);
std::string to_lower(std::string text);

// Of "art/level.1.png" these are "art", "level.1.png", "level.1" and "png".
std::string path_directory(std::string_view path);
std::string path_file_name(std::string_view path);
std::string path_title(std::string_view path);
std::string path_extension(std::string_view path);

// An empty extension removes the old one with its dot.
std::string replace_extension(std::string_view path, std::string_view extension);

// Every character that does not belong, and a leading digit, becomes '_'.
std::string make_identifier(std::string_view text);

// The local time, as "2024-12-31, 23:59:59".
std::string time_stamp();

// Gives the previous clock.
using Clock = std::time_t (*)();
Clock set_clock(Clock clock);
