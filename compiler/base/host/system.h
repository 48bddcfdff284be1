// The process and its surroundings: environment, clock, console, and the starting of other programs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Drops what would otherwise be freed just before the process ends. A release build leaves it to the operating system,
/// which takes the whole address space back at once, where freeing would walk every item again; builds that check
/// memory free it, so that a leak stays visible.
template <class T>
void drop_at_process_end(std::unique_ptr<T>& owner)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    owner.reset();
#else
    static_cast<void>(owner.release());
#endif
}

/// Makes this machine's description the `host_target_record`.
void register_host_description();

/// Where the running compiler is stored; empty when the host does not say.
std::string host_executable_name();
std::string host_current_directory();

/// An exact match of the name comes first, then one in any case.
std::optional<std::string> get_env_value(std::string_view name);
/// The directories in which the host looks for programs.
std::vector<std::string> host_program_directories();

// In local time.
std::string current_time_string();             ///< HH:MM:SS
std::string current_date_string();             ///< YYYY/MM/DD
std::string file_time_to_string(int32_t time); ///< Both; "Not Found" for -1.
double seconds_since_midnight();
/// Seconds since 1970.
int64_t current_unix_time();
/// The same, as if local time were UTC.
int64_t current_local_time();

// A text that cannot be written to the console ends the run as a failed write to any other file does: it was
// a message that nobody will see.
void write_console(std::string_view text);
void write_console_line(std::string_view text);
void flush_console();
void write_error_console_line(std::string_view text);
std::string read_console_line();

struct HeapUsage {
    size_t used;
    size_t obtained;
};
HeapUsage host_heap_usage();

struct ProgramResult {
    int start_error = 0; ///< The host's error number when the program could not be started.
    int exit_code = 0;   ///< Death by a signal counts as 128 plus its number.

    bool started() const { return start_error == 0; }
    bool succeeded() const { return started() && exit_code == 0; }
};

/// Runs the program stored at `program` and waits for it. No shell and no search is involved.
/// `input_file`, when given, becomes its standard input.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input_file = {});

/// The failures that end the process on the spot; the value is the exit code.
enum RuntimeError : uint8_t { rte_read = 100, rte_write = 101, rte_stack_overflow = 202, rte_out_of_memory = 203 };

/// From now on `report` is called before the process ends with such a failure. It may be running in a signal handler
/// or without memory to spare.
void install_run_time_error_handler(void (*report)(RuntimeError));
[[noreturn]] void end_with_run_time_error(RuntimeError error);
/// For that report: on standard output, or on standard error when standard output is what failed. A failure of its
/// own is ignored, since nothing is left to report it on.
void write_failure_report(std::string_view text);

/// A standard stream that the process was started without is opened for reading from the null device. Otherwise the
/// first file that the compiler opens takes its place, and messages end up in that file, or a tool's output in its
/// own; so they fail as they would on the closed stream.
void reserve_standard_streams();

/// Lets the compiler use more stack than a process is given by default: it recurses once per operator of an expression.
void enlarge_stack();

/// While one exists, floating-point operations give infinities and NaNs in place of traps.
class FloatingPointMask {
public:
    FloatingPointMask();
    FloatingPointMask(const FloatingPointMask&) = delete;
    FloatingPointMask& operator=(const FloatingPointMask&) = delete;
    ~FloatingPointMask();

private:
    int old_traps;
};
