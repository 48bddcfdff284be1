// The way of a message: its text is fetched and its level letters read, it is counted whether or not it will be
// shown, handed to the comment hook if it is, and may then stop the compilation.
#include "base/messages.h"

#include "base/containers/string_list.h"
#include "base/files/module_base.h"
#include "base/hooks.h"
#include "base/host/system.h"
#include "base/messages/catalogue.h"
#include "base/messages/output.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "base/version.h"

#include <algorithm>
#include <cstdlib>

tmessagestatus compiler_status;
DiagnosticMemory* met_diagnostics = nullptr;
bool codegen_error_flag = false;
bool print_node_trees = false;
std::string pending_message_file;

namespace {

constexpr int exit_code_bad_catalogue = 3;
constexpr size_t max_level_letters = 4;

/// The levels whose messages are about a place in the source.
constexpr tmsglevelflags diagnostic_levels = tmsglevelflags::range(lvl_fatal, lvl_hint);

tmessagecatalogue message_catalogue;

struct LevelLetter {
    char letter;
    MessageLevel level;
};

/// The letters that mean the same in the catalogue and after -v.
constexpr LevelLetter common_level_letters[] = {
    {'C', lvl_conditional}, {'D', lvl_debug}, {'E', lvl_error}, {'H', lvl_hint},    {'I', lvl_info},
    {'N', lvl_note},        {'T', lvl_tried}, {'U', lvl_used},  {'W', lvl_warning}, {'X', lvl_executable},
};

tmsglevelflags common_level_of(char letter)
{
    for (const LevelLetter& entry : common_level_letters)
        if (entry.letter == letter)
            return {entry.level};
    return {};
}

/// A catalogue text, taken apart.
struct MessageText {
    tmsglevelflags levels;
    bool stops = false;
    std::string_view text;
};

/// The letters are read before the arguments go in, so that a "_" in a file name cannot be taken for their end.
MessageText split_level_letters(std::string_view raw)
{
    const size_t end = raw.find('_');
    if (end == std::string_view::npos)
        return {{lvl_normal}, false, raw};

    MessageText message{{}, false, raw.substr(end + 1)};
    for (char letter : raw.substr(0, end <= max_level_letters ? end : 0)) {
        switch (upcase_char(letter)) {
        case 'F': message.levels.add(lvl_fatal); break;
        case 'L': message.levels.add(lvl_line_info); break;
        case 'O': message.levels.add(lvl_normal); break;
        case 'S': message.stops = true; break;
        default: message.levels |= common_level_of(upcase_char(letter));
        }
    }
    return message;
}

/// -Sew, -Sen and -Seh make the warnings, notes or hints errors, which are then shown and counted as errors.
tmsglevelflags promoted_levels(tmsglevelflags levels)
{
    const tmessagestatus& status = compiler_status;
    const bool promoted = levels.has(lvl_warning) ? status.errors_from_warnings
                          : levels.has(lvl_note)  ? status.errors_from_notes
                                                  : levels.has(lvl_hint) && status.errors_from_hints;
    if (!promoted || levels.has_any({lvl_fatal, lvl_error}))
        return levels;
    levels.remove({lvl_warning, lvl_note, lvl_hint});
    levels.add(lvl_error);
    return levels;
}

void count_message(tmsglevelflags levels)
{
    tmessagestatus& status = compiler_status;
    if (levels.has_any({lvl_fatal, lvl_error}))
        ++status.error_count;
    else if (levels.has(lvl_warning))
        ++status.warning_count;
    else if (levels.has(lvl_note))
        ++status.note_count;
    else if (levels.has(lvl_hint))
        ++status.hint_count;
}

/// Errors are left out: a compilation that meets one stops the run.
constexpr tmsglevelflags remembered_levels{lvl_warning, lvl_note, lvl_hint};

bool is_remembered(tmsglevelflags levels)
{
    return met_diagnostics && levels.has_any(remembered_levels) && !levels.has_any({lvl_fatal, lvl_error});
}

bool met_before(const tfileposition& position, std::string_view text)
{
    std::string key = std::to_string(position.module_index) + ':' + std::to_string(position.file_index) + ':' +
                      std::to_string(position.line) + ':' + std::to_string(position.column) + ' ';
    return !met_diagnostics->is_new(key.append(text));
}

void stop_at_error_limit()
{
    if (compiler_status.error_count < compiler_status.max_error_count || compiler_status.error_stop_reported)
        return;
    compiler_status.error_stop_reported = true;
    emit_message(msg::errors_in_module, compiler_status.error_count);
    throw ECompilerAbort();
}

/// For a message that has been counted and has passed the verbosity check.
void show_message(tmsglevelflags levels, std::string text, bool stops)
{
    if (levels.has_any(diagnostic_levels))
        levels.add(lvl_line_info);
    update_status_position();
    replace_compiler_macros(text);
    if (comment_hook(levels, text) || stops)
        throw ECompilerAbort();
    stop_at_error_limit();
}

void load_pending_message_file()
{
    if (pending_message_file.empty())
        return;
    message_catalogue.use_builtin_catalogue();
    message_catalogue.load_catalogue_file(std::exchange(pending_message_file, {}));
}

void set_verbosity_letter(char letter, bool on)
{
    tmessagestatus& status = compiler_status;
    switch (letter) {
    case '0': status.verbosity = default_verbosity; break;
    case 'A': status.verbosity = all_levels; break;
    case 'B': status.print_full_paths = on; break;
    case 'L': status.verbosity.set(lvl_status, on); break;
    case 'P': print_node_trees = on; break;
    case 'R': status.gcc_output = status.write_to_stderr = on; break;
    case 'S': status.verbosity.set(lvl_time_stamps, on); break;
    case 'V': open_debug_file(); break;
    case 'Z': status.write_to_stderr = on; break;
    default:
        for (MessageLevel level : common_level_of(letter))
            status.verbosity.set(level, on);
    }
}

} // namespace

bool DiagnosticMemory::is_new(std::string key)
{
    Meetings& meetings = counts[std::move(key)];
    return ++meetings.now > meetings.earlier;
}

void DiagnosticMemory::carry_over()
{
    for (auto& [key, meetings] : counts)
        meetings = {std::max(meetings.earlier, meetings.now), 0};
}

std::string_view get_message_text(msg number)
{
    load_pending_message_file();
    return message_catalogue.get_raw_message_text(number).value_or("");
}

std::string_view level_caption(tmsglevelflags levels)
{
    constexpr std::pair<MessageLevel, msg> captions[] = {{lvl_fatal, msg::caption_fatal},
                                                         {lvl_error, msg::caption_error},
                                                         {lvl_warning, msg::caption_warning},
                                                         {lvl_note, msg::caption_note},
                                                         {lvl_hint, msg::caption_hint}};
    for (const auto& [level, caption] : captions)
        if (levels == tmsglevelflags{level})
            return split_level_letters(get_message_text(caption)).text;
    return {};
}

void emit_message_with(const tfileposition& position, msg number, MessageArguments arguments, TCmdStrList* hidden_texts)
{
    load_pending_message_file();
    const scoped_value at_position(active_file_position, tfileposition(position));
    const std::optional<std::string_view> raw = message_catalogue.get_raw_message_text(number);
    if (!raw)
        return emit_message_text(lvl_normal, "msg nr " + std::to_string(static_cast<int>(number)));

    const MessageText message = split_level_letters(*raw);
    const tmsglevelflags levels = promoted_levels(message.levels);
    const bool is_fatal = levels.has(lvl_fatal);
    if (is_remembered(levels) && met_before(position, replace_placeholders(message.text, arguments)))
        return;
    count_message(levels);
    if (check_verbosity(levels))
        return show_message(levels, replace_placeholders(message.text, arguments), is_fatal || message.stops);
    if (hidden_texts)
        hidden_texts->concat_string(replace_placeholders(message.text, arguments));
    if (is_fatal)
        throw ECompilerAbort();
}

void emit_codegen_message_with(const tfileposition& position, msg number, MessageArguments arguments)
{
    if (codegen_error_flag)
        return;
    const int32_t errors_before = get_error_count();
    emit_message_with(position, number, arguments);
    codegen_error_flag = get_error_count() != errors_before;
}

void emit_message_text(tmsglevelflags given_levels, std::string_view text)
{
    const tmsglevelflags levels = promoted_levels(given_levels);
    if (is_remembered(levels) && met_before(active_file_position, text))
        return;
    count_message(levels);
    if (check_verbosity(levels))
        show_message(levels, std::string(text), levels.has(lvl_fatal));
    else if (levels.has(lvl_fatal))
        throw ECompilerAbort();
}

void report_internal_error(int64_t number)
{
    update_status_position();
    internal_error_hook(number);
    increment_error_count();
    throw ECompilerAbort();
}

bool check_verbosity(tmsglevelflags levels)
{
    return check_verbosity_hook(levels);
}

bool message_can_matter(msg number)
{
    constexpr tmsglevelflags counted_or_switched{lvl_fatal, lvl_error, lvl_warning, lvl_note, lvl_hint};
    load_pending_message_file();
    const std::optional<std::string_view> raw = message_catalogue.get_raw_message_text(number);
    if (!raw)
        return true;
    const tmsglevelflags levels = split_level_letters(*raw).levels;
    return levels.has_any(counted_or_switched) || check_verbosity(levels);
}

void update_status_position()
{
    tmessagestatus& status = compiler_status;
    status.line = active_file_position.line;
    status.column = active_file_position.column;
    const tmodulebase* module = tmodulebase::with_number(active_file_position.module_index);
    if (!module)
        return;
    const tinputfile* file = module->source_files.get_input_file(active_file_position.file_index);
    status.module_name = module->module_name;
    status.module_state_name = module_state_name(module->state);
    status.source_name = file ? std::string_view(file->name) : "";
    status.source_path = file ? std::string_view(file->path) : "";
}

void update_status_or_abort()
{
    // This runs for every source line, and the default hook is interested only under -vl.
    if (status_hook == &default_status && !compiler_status.verbosity.has(lvl_status))
        return;
    update_status_position();
    if (status_hook())
        throw ECompilerAbort();
}

bool set_verbosity_letters(std::string_view letters)
{
    if (const std::optional<int32_t> mask = parse_int32(letters))
        compiler_status.verbosity = tmsglevelflags::from_bits(static_cast<uint32_t>(*mask));
    else
        for (size_t i = 0; i < letters.size(); ++i)
            set_verbosity_letter(upcase_char(letters[i]), !letters.substr(i + 1).starts_with('-'));
    if (compiler_status.verbosity.empty())
        compiler_status.verbosity = default_verbosity;
    return true;
}

void set_error_flags(std::string_view letters)
{
    tmessagestatus& status = compiler_status;
    if (letters.empty())
        status.max_error_count = 1;
    while (!letters.empty()) {
        const std::string_view digits(letters.begin(),
                                      std::find_if_not(letters.begin(), letters.end(), is_decimal_digit));
        if (!digits.empty())
            status.max_error_count = parse_int32(digits).value_or(1);
        switch (upcase_char(letters.front())) {
        case 'W': status.errors_from_warnings = true; break;
        case 'N': status.errors_from_notes = true; break;
        case 'H': status.errors_from_hints = true; break;
        default: break;
        }
        letters.remove_prefix(std::max<size_t>(digits.size(), 1));
    }
}

void start_message_system()
{
    if (!message_catalogue.use_builtin_catalogue()) {
        write_console_line("Fatal: MsgIdx Wrong");
        std::exit(exit_code_bad_catalogue);
    }
    compiler_status = {};
    codegen_error_flag = false;
    print_node_trees = false;
}

void stop_message_system()
{
    close_message_outputs();
    flush_console();
}
