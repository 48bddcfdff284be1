// What a program that embeds the compiler can take over: the screen, the source files and the symbol browser.
// The defaults are the console compiler.
#pragma once

#include "base/messages.h"

#include <memory>
#include <string>
#include <string_view>

class tinputfile;

bool default_status();
bool default_comment(tmsglevelflags levels, std::string_view text);
bool default_internal_error(int64_t number);
bool default_check_verbosity(tmsglevelflags levels);
std::unique_ptr<tinputfile> default_open_input_file(const std::string& name);
int32_t default_get_named_file_time(const std::string& name);
inline void default_symbol_info() {}

/// Called for every source line; true stops the compilation.
inline auto status_hook = &default_status;
/// Writes one message; true stops the compilation.
inline auto comment_hook = &default_comment;
inline auto internal_error_hook = &default_internal_error;
inline auto check_verbosity_hook = &default_check_verbosity;
inline auto open_input_file_hook = &default_open_input_file;
inline auto get_named_file_time_hook = &default_get_named_file_time;
inline auto symbol_info_init_hook = &default_symbol_info;
inline auto symbol_info_done_hook = &default_symbol_info;
inline auto symbol_info_extract_hook = &default_symbol_info;

/// Units outlive the link because `symbol_info_extract_hook` wants to see them.
inline bool keep_loaded_units = false;

/// When the run began, in seconds since midnight.
inline double compile_start_time = 0;
double seconds_since_compile_start();
