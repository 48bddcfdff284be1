// The console compiler's hooks: the form of a message's line, and the places where it can go.
#include "base/messages/output.h"

#include "base/files/file_names.h"
#include "base/files/input_file.h"
#include "base/hooks.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/text/text.h"

#include <cstdio>

namespace {

// Open only after set_redirect_file succeeds. While it is open, show_line sends lines here instead
// of to the console, unless write_to_stderr is set.
HostFile redirect_file;
HostFile debug_file; ///< Gets every message, shown or not.

// The mask drops lvl_line_info, which asks for a position and is no level that the verbosity could
// switch on. Of the rest, all must be on, so a message with two levels is hidden when either is
// off.
bool is_shown(tmsglevelflags levels)
{
    return compiler_status.verbosity.has_all(levels & all_levels);
}

// Hidden levels are dropped before the caption is chosen. This matters for messages that go to the
// debug file alone, whose caption comes only from levels that are switched on.
std::string caption_of(tmsglevelflags levels)
{
    const tmsglevelflags shown = levels & compiler_status.verbosity & all_levels;
    if (compiler_status.gcc_output) {
        if (level_caption(shown).empty())
            return {};
        // The GCC form has just two words: a level that has a caption but is neither fatal nor an
        // error becomes a warning.
        return shown.has_any({lvl_fatal, lvl_error}) ? "error:" : "warning:";
    }
    if (shown == tmsglevelflags{lvl_used})
        return pad_with_spaces("(" + compiler_status.module_name + ")", 10);
    return std::string(level_caption(shown));
}

std::string position_and_caption(const std::string& caption)
{
    const tmessagestatus& status = compiler_status;
    const std::string line = std::to_string(status.line);
    const std::string column = std::to_string(status.column);
    const std::string name = status.gcc_output ? backslashes_to_slashes(status.source_name) : status.source_name;
    if (status.column <= 0)
        return status.gcc_output ? concat_text({name, ": ", caption, " ", line, ": "})
                                 : concat_text({name, "(", line, ") ", caption, " "});
    const std::string path = status.print_full_paths ? status.source_path : "";
    return status.gcc_output ? concat_text({path, name, ":", line, ": ", caption, " ", column, ": "})
                             : concat_text({path, name, "(", line, ",", column, ") ", caption, " "});
}

std::string format_line(tmsglevelflags levels, std::string_view text)
{
    std::string line;
    if (compiler_status.verbosity.has(lvl_time_stamps)) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%.3f] ", seconds_since_compile_start());
        line = stamp;
    }
    const std::string caption = caption_of(levels);
    // Line information is a request: without a source name or a positive line number, the message
    // falls back to its caption alone.
    if (levels.has(lvl_line_info) && !compiler_status.source_name.empty() && compiler_status.line > 0)
        line += position_and_caption(caption);
    else if (!caption.empty())
        line += caption + " ";
    return line.append(text);
}

// A line goes to one place only, and standard error wins over an open redirect file.
void show_line(std::string_view line)
{
    if (compiler_status.write_to_stderr)
        write_error_console_line(line);
    else if (redirect_file.is_open())
        redirect_file.write_line(line);
    else
        write_console_line(line);
}

} // namespace

double seconds_since_compile_start()
{
    constexpr double seconds_per_day = 24 * 60 * 60;
    const double elapsed = seconds_since_midnight() - compile_start_time;
    // The clock restarts at midnight. A start at 86390 and a present time of 5 give -86385, which
    // becomes 15 seconds.
    return elapsed < 0 ? elapsed + seconds_per_day : elapsed;
}

bool default_status()
{
    const tmessagestatus& status = compiler_status;
    if (!status.verbosity.has(lvl_status) || (status.compiled_lines != 1 && status.line % 100 != 0))
        return false;
    if (status.line > 0)
        write_console(std::to_string(status.line) + " ");
    const HeapUsage heap = host_heap_usage();
    write_console_line(group_thousands(static_cast<int64_t>(heap.used / 1024)) + "/" +
                       group_thousands(static_cast<int64_t>(heap.obtained / 1024)) + " Kb Used");
    return false;
}

bool default_comment(tmsglevelflags levels, std::string_view text)
{
    const std::string line = format_line(levels, text);
    if (is_shown(levels))
        show_line(line);
    // Independent of is_shown. The prefix holds the unmasked level bits, lvl_line_info included.
    if (debug_file.is_open())
        debug_file.write_line(hex_string(levels.bits(), 8) + ":" + line);
    return false;
}

bool default_internal_error(int64_t number)
{
    // Going through the hook, not straight to default_comment, lets a replaced hook receive
    // internal errors as well.
    comment_hook({lvl_fatal, lvl_line_info}, "Internal error " + std::to_string(number));
    return true;
}

bool default_check_verbosity(tmsglevelflags levels)
{
    // An open debug file wants hidden messages too, so the answer is then yes for every level, and
    // default_comment has to ask is_shown again.
    return debug_file.is_open() || is_shown(levels);
}

std::unique_ptr<tinputfile> default_open_input_file(const std::string& name)
{
    return std::make_unique<tdosinputfile>(name);
}

int32_t default_get_named_file_time(const std::string& name)
{
    return get_host_file_time(name);
}

void set_redirect_file(const std::string& name)
{
    redirect_file.open(name, fm_append);
}

void open_debug_file()
{
    // A second call while the file is open does nothing, so the heading is written once per
    // opening.
    if (!debug_file.is_open() && debug_file.open("vltdebug.txt", fm_append))
        debug_file.write_line("VLT bug report file");
}

void flush_message_output()
{
    redirect_file.flush();
    flush_console();
}

void close_message_outputs()
{
    redirect_file.close();
    debug_file.close();
}
