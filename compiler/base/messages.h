// Diagnostics and progress lines.
//
// A message's text and levels come from the catalogue. An error is counted and the caller goes on; a fatal message,
// one error too many and an internal error throw `ECompilerAbort`, which only the driver catches.
#pragma once

#include "base/enum_set.h"
#include "base/messages/message_names.h"
#include "base/position.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

class TCmdStrList;

enum MessageLevel : uint8_t {
    lvl_fatal = 0,
    lvl_error = 1,
    lvl_normal = 2,
    lvl_warning = 3,
    lvl_note = 4,
    lvl_hint = 5,
    lvl_info = 12,
    lvl_status = 13,
    lvl_used = 14,
    lvl_tried = 15,
    lvl_conditional = 16,
    lvl_debug = 17,
    lvl_executable = 18,
    lvl_time_stamps = 19,
    lvl_line_info = 28 ///< No level of its own: asks for the position in front of the text.
};
using tmsglevelflags = enum_set<MessageLevel>;

inline constexpr tmsglevelflags default_verbosity{lvl_fatal, lvl_error, lvl_normal};

struct tmessagestatus {
    // The current position, by name.
    std::string module_name;
    std::string source_path;
    std::string source_name;
    int32_t line = 0;
    int32_t column = 0;
    std::string module_state_name;

    int32_t compiled_lines = 0;
    int32_t error_count = 0;
    int32_t warning_count = 0;
    int32_t note_count = 0;
    int32_t hint_count = 0;
    int32_t code_size = -1; ///< -1 unless a linker knows.
    int32_t data_size = -1;

    tmsglevelflags verbosity = default_verbosity;
    int32_t max_error_count = 50;
    bool errors_from_warnings = false;
    bool errors_from_notes = false;
    bool errors_from_hints = false;
    bool error_stop_reported = false; ///< "There were n errors" has been said.
    bool write_to_stderr = false;
    bool gcc_output = false;
    bool print_full_paths = false;
};
extern tmessagestatus compiler_status;

/// The warnings, notes and hints that the compilations of one module meet, each by its place and text. A unit that is
/// compiled again, because its first compilation came before the bodies of generics that it specialises, meets them
/// again; the user is told, and the count raised, only as often as one compilation meets them.
class DiagnosticMemory {
public:
    /// Counts the message; false while this compilation has met it no more often than an earlier one.
    bool is_new(std::string key);
    /// The next compilation of the module meets what this one has met.
    void carry_over();
    void forget() { counts.clear(); }

private:
    struct Meetings {
        uint32_t earlier = 0; ///< the most that one earlier compilation met
        uint32_t now = 0;
    };
    std::unordered_map<std::string, Meetings> counts;
};
/// That of the module being compiled, or null.
extern DiagnosticMemory* met_diagnostics;

/// Set once a `emit_codegen_message` has counted an error; silences them until the pass driver clears it.
extern bool codegen_error_flag;
extern bool print_node_trees;            ///< -vp
extern std::string pending_message_file; ///< A translation, loaded when the next message is needed.

class ECompilerAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Compilation Aborted"; }
};

/// Ends the run without a further word: after a help page, or an option error that has been reported.
class ECompilerAbortSilent : public std::exception {
public:
    const char* what() const noexcept override { return "Compilation Aborted"; }
};

/// What stands for $1 to $9: a text, a character or an integer.
struct MessageArgument {
    MessageArgument(std::string_view text) : text(text) {}
    MessageArgument(const std::string& text) : text(text) {}
    MessageArgument(const char* text) : text(text) {}
    MessageArgument(char character) : text(1, character) {}
    MessageArgument(std::integral auto number) : text(std::to_string(number)) {}

    std::string text;
};
using MessageArguments = std::initializer_list<MessageArgument>;

void emit_message_with(const tfileposition& position, msg number, MessageArguments arguments,
                       TCmdStrList* hidden_texts = nullptr);
void emit_codegen_message_with(const tfileposition& position, msg number, MessageArguments arguments);

template <typename... Args>
void emit_message(msg number, const Args&... args)
{
    emit_message_with(active_file_position, number, {args...});
}

template <typename... Args>
void emit_message_at(const tfileposition& position, msg number, const Args&... args)
{
    emit_message_with(position, number, {args...});
}

/// Appends the text to `hidden_texts` when the verbosity hides it, so that the caller can show it if things go wrong.
template <typename... Args>
void emit_message_or_keep(TCmdStrList& hidden_texts, msg number, const Args&... args)
{
    emit_message_with(active_file_position, number, {args...}, &hidden_texts);
}

/// Says nothing while `codegen_error_flag` is set, so that one mistake gives one error.
template <typename... Args>
void emit_codegen_message(msg number, const Args&... args)
{
    emit_codegen_message_with(active_file_position, number, {args...});
}

template <typename... Args>
void emit_codegen_message_at(const tfileposition& position, msg number, const Args&... args)
{
    emit_codegen_message_with(position, number, {args...});
}

/// A text that is not in the catalogue; counted like one that is.
void emit_message_text(tmsglevelflags levels, std::string_view text);
inline void emit_message_text(MessageLevel level, std::string_view text)
{
    emit_message_text(tmsglevelflags{level}, text);
}

/// A broken invariant. The number is a date and a serial, and belongs to one place in the compiler.
[[noreturn]] void report_internal_error(int64_t number);

/// The catalogue's text as it stands, with level letters and placeholders.
std::string_view get_message_text(msg number);

/// Whether such a message would be shown; for skipping the work of preparing one.
bool check_verbosity(tmsglevelflags levels);
inline bool check_verbosity(MessageLevel level)
{
    return check_verbosity(tmsglevelflags{level});
}

/// Whether emitting the message could be seen, counted or stop the run; for skipping work whose only use is to
/// decide on the message. Levels that directives switch on and off in the source count as seen.
bool message_can_matter(msg number);

inline int32_t get_error_count()
{
    return compiler_status.error_count;
}
inline void increment_error_count()
{
    ++compiler_status.error_count;
}

/// Brings the position in `compiler_status` up to `active_file_position`.
void update_status_position();
/// The same, then lets the status hook show progress or stop the compilation.
void update_status_or_abort();

/// The argument of -v.
bool set_verbosity_letters(std::string_view letters);
/// The argument of -Se.
void set_error_flags(std::string_view letters);
/// -Fe
void set_redirect_file(const std::string& name);
/// -vv
void open_debug_file();
/// Called before an outside tool runs, so that its lines come after ours.
void flush_message_output();
void close_message_outputs();

void start_message_system();
void stop_message_system();
