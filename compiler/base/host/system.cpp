// The environment, the clock, the console and child processes on Linux.
#include "base/host/system.h"

#include "base/host/file.h"
#include "base/target_info.h"
#include "base/text/text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

std::tm local_time(std::time_t time)
{
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts;
}

// The text is empty when the result, with its terminator, does not fit in 64 bytes, since strftime
// then returns 0 as the length.
std::string format_time(std::time_t time, const char* format)
{
    const std::tm parts = local_time(time);
    char text[64];
    return {text, std::strftime(text, sizeof text, format, &parts)};
}

void write_to(std::FILE* stream, std::string_view text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        end_with_run_time_error(rte_write);
}

// A child ended by a signal gives 128 plus the signal's number, as a shell does: SIGSEGV, 11,
// becomes 139. A wait that a signal interrupts is taken up again; if waiting fails otherwise, the
// child counts as failed.
int wait_for_exit_code(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return EXIT_FAILURE;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

void register_host_description()
{
    set_source_os({.system = target_host,
                   .name = "Linux for x86_64",
                   .short_name = "Linux",
                   .flags = {tf_files_case_sensitive},
                   .cpu = family_x86_64});
}

std::string host_executable_name()
{
    char name[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", name, sizeof name);
    // readlink adds no terminating zero, so the length must be passed on.
    return length > 0 ? std::string(name, length) : std::string();
}

std::string host_current_directory()
{
    char name[PATH_MAX];
    return getcwd(name, sizeof name) ? name : "";
}

// An entry spelled exactly as asked wins wherever it stands; failing that, the first one that
// differs only in case is taken. An empty name finds nothing.
std::optional<std::string> get_env_value(std::string_view name)
{
    std::optional<std::string> other_case;
    for (char** entry = environ; *entry && !name.empty(); ++entry) {
        const std::string_view text = *entry;
        // The first "=" must stand right behind the name, or "PATH" would also match
        // "PATHEXT=...", where it stands at 7 and not at 4.
        if (text.find('=') != name.size() || !starts_with_nocase(text, name))
            continue;
        if (text.starts_with(name))
            return std::string(text.substr(name.size() + 1));
        if (!other_case)
            other_case = text.substr(name.size() + 1);
    }
    return other_case;
}

std::vector<std::string> host_program_directories()
{
    const std::string path = get_env_value("PATH").value_or("");
    const std::vector<std::string_view> directories = split_text(path, ':');
    // The views point into `path`, so they are copied into strings before it goes.
    return {directories.begin(), directories.end()};
}

int64_t current_unix_time()
{
    return std::time(nullptr);
}

// Seconds since 1970 shifted by the zone's offset, so that dividing them gives local days and
// hours: two hours east of UTC, 7200 is added. Not to be compared with `current_unix_time` or a
// file's time.
int64_t current_local_time()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    return localtime_r(&now, &parts) ? now + parts.tm_gmtoff : now;
}

std::string current_time_string()
{
    return format_time(current_unix_time(), "%H:%M:%S");
}

std::string current_date_string()
{
    return format_time(current_unix_time(), "%Y/%m/%d");
}

// As strftime gives it with "%Y/%m/%d %H:%M:%S". Every unit file that is found prepares the times of its sources for
// its messages, and strftime, reached there once per unit and cold each time, is dear.
std::string file_time_to_string(int32_t time)
{
    // What `get_host_file_time` returns for a missing file.
    if (time == -1)
        return "Not Found";
    constexpr int first_year_of_tm = 1900;
    // Read as unsigned, a time past January 2038, which is negative in 32 bits, still comes out
    // right: -2147483648 becomes 2147483648, one second after the largest signed value.
    const std::tm parts = local_time(static_cast<uint32_t>(time));
    std::string text = std::to_string(parts.tm_year + first_year_of_tm);
    const std::pair<char, int> fields[] = {
        {'/', parts.tm_mon + 1}, {'/', parts.tm_mday}, {' ', parts.tm_hour}, {':', parts.tm_min}, {':', parts.tm_sec}};
    for (const auto& [separator, value] : fields) {
        text += separator;
        text += static_cast<char>('0' + value / 10);
        text += static_cast<char>('0' + value % 10);
    }
    return text;
}

double seconds_since_midnight()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm parts = local_time(now.tv_sec);
    return parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

void write_console(std::string_view text)
{
    write_to(stdout, text);
}

void write_console_line(std::string_view text)
{
    write_console(text);
    write_console("\n");
}

// Standard output is buffered when it is not a terminal, so this is where most of its failures show.
void flush_console()
{
    if (std::fflush(stdout) != 0)
        end_with_run_time_error(rte_write);
}

// If a standard stream were closed, the next file opened would get its number, and console text
// would end up in that file. open returns the lowest free number, normally the stream's own, and
// then the placeholder simply stays open; dup2 serves the other case.
void reserve_standard_streams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int placeholder = open("/dev/null", O_RDONLY);
        if (placeholder >= 0 && placeholder != stream) {
            dup2(placeholder, stream);
            close(placeholder);
        }
    }
}

// Failures are ignored here, unlike in `write_to`, so that reporting an error cannot raise
// another.
void write_failure_report(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), std::ferror(stdout) ? stderr : stdout);
}

void write_error_console_line(std::string_view text)
{
    // What was printed before must appear before the error.
    flush_console();
    write_to(stderr, concat_text({text, "\n"}));
}

std::string read_console_line()
{
    // Shows a prompt that has no line end yet. The end of input and an empty line both give an
    // empty string.
    flush_console();
    std::string line;
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        line += static_cast<char>(c);
    return line;
}

// The compiler's own operator new keeps pools of small blocks beside the C library's heap; a build without it (the
// sanitised one, the unit tests) leaves the name undefined.
extern "C" [[gnu::weak]] size_t kvrarm_pooled_bytes();

HeapUsage host_heap_usage()
{
    const auto heap = mallinfo2();
    // An undefined weak function has a null address, so it is tested before the call.
    const size_t pooled = kvrarm_pooled_bytes ? kvrarm_pooled_bytes() : 0;
    // Large blocks that malloc maps singly are counted in hblkhd alone, so they are added to both
    // figures.
    return {heap.uordblks + heap.hblkhd + pooled, heap.arena + heap.hblkhd + pooled};
}

// `program` is a path, not looked up in PATH, and becomes the first argument. Without an input
// file the child shares this process's standard input.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input_file)
{
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    // The extra element stays null and ends the list. The pointers lead into `words`, which must
    // not change until the child is started.
    std::vector<char*> argv(words.size() + 1);
    for (size_t i = 0; i < words.size(); ++i)
        argv[i] = words[i].data();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_file.c_str(), O_RDONLY, 0);
    // Otherwise text still in the buffer would appear after the child's own output.
    flush_console();
    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    if (error != 0)
        return {.start_error = error};
    const int exit_code = wait_for_exit_code(child);
    // Only once the child has ended, since it may change files until then.
    forget_file_statuses();
    return {.exit_code = exit_code};
}
