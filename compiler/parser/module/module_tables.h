// The tables through which the run-time library learns at start-up what the program consists of. Their names and
// layouts are an interface with that library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class tmodule;

// The symbols that each module may have.
inline constexpr std::string_view init_symbol_prefix = "INIT$";
inline constexpr std::string_view finalize_symbol_prefix = "FINALIZE$";
inline constexpr std::string_view threadvar_list_prefix = "THREADVARLIST";
// The main block of a program or library, which the run-time library's entry calls.
inline constexpr std::string_view main_routine_alias = "PASCALMAIN";
std::string module_symbol_name(const tmodule& module, std::string_view prefix, std::string_view suffix = {});

// For every module.
void write_threadvar_list();
// For the main module: what to initialise and finalise, where thread variables, resource strings and resources are,
// and the sizes of stack and heap. The units started elsewhere are left out; a routine given as `after_system` starts
// right after the system unit, and one given as `last_stop` is finalised first.
void write_program_tables(std::span<const tmodule* const> started_elsewhere = {}, std::string_view after_system = {},
                          std::string_view last_stop = {});
// A global word of writable data, nil at first; a block of them.
void write_data_word(std::string_view name);
void write_data_block(std::string_view name, int32_t bytes);
