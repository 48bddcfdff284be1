// The tables through which the run-time library learns at start-up what the program consists of. Their names and
// layouts are an interface with that library.
#pragma once

#include <span>
#include <string>
#include <string_view>

class tmodule;

// The symbols that each module may have.
inline constexpr std::string_view init_symbol_prefix = "INIT$";
inline constexpr std::string_view finalize_symbol_prefix = "FINALIZE$";
inline constexpr std::string_view threadvar_list_prefix = "THREADVARLIST";
std::string module_symbol_name(const tmodule& module, std::string_view prefix, std::string_view suffix = {});

// For every module.
void write_threadvar_list();
// For the main module: what to initialise and finalise, where thread variables, resource strings and resources are,
// and the sizes of stack and heap. The units started elsewhere are left out; a routine given as `after_system` starts
// right after the system unit.
void write_program_tables(std::span<const tmodule* const> started_elsewhere = {}, std::string_view after_system = {});
