// The outermost layer of the compiler: it starts the services, compiles the main source, and turns the outcome into an
// exit code. Aborts are caught here and nowhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The process's command line, the program's name first.
extern std::vector<std::string> process_arguments;
/// The name by which the compiler was started.
std::string compiler_program_name();

/// Fills the registries and class variables; once per process.
void register_components();

int compiler_main(std::vector<std::string> arguments);

/// Compiles what `command` describes, or `process_arguments` when it is empty. Returns the exit code.
int run_compiler(std::string_view command);

void start_compiler_services(std::string_view command);
/// Safe to call after a start that was aborted, or none.
void stop_compiler_services();
