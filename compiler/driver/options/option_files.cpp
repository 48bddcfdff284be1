// Options that are not on the command line: configuration files, response files and environment variables.
//
// A file has one option per line. Lines that begin with ";" are comments, and those that begin with "#" are directives
// of a small preprocessor whose conditions test the compiler's macros, so that one file can serve all targets.
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "driver/options/option.h"
#include "driver/options/predefined_macros.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

constexpr int max_open_files = 16;
constexpr size_t max_open_conditionals = 15;

std::string_view skip_config_blanks(std::string_view line)
{
    return trim_characters(line, " \t,");
}

/// Cuts a keyword or a macro's name off the line, and returns it in upper case.
std::string read_config_word(std::string_view& line)
{
    const auto is_word_character = [](char c) {
        return (upcase_char(c) >= 'A' && upcase_char(c) <= 'Z') || is_decimal_digit(c) || c == '-' || c == '_';
    };
    const std::string_view word(line.begin(), std::find_if_not(line.begin(), line.end(), is_word_character));
    line.remove_prefix(word.size());
    return upper_shortstring(word);
}

bool is_macro_defined(const std::string& name)
{
    const tmacro* macro = find_macro(name);
    return macro && macro->is_defined;
}

class ConfigReader {
public:
    explicit ConfigReader(TOption& options) : options(options) {}

    /// Returns whether the text has an option, be it skipped.
    bool read(std::string_view text)
    {
        for (std::string_view line : split_lines(text))
            read_line(skip_config_blanks(line));
        if (open_conditionals() > 0)
            emit_message(msg::open_conditional);
        return option_found;
    }

private:
    void read_line(std::string_view line)
    {
        if (line.empty() || line.starts_with(';'))
            return;
        if (line.starts_with('#')) {
            emit_message(msg::interpreting_file_option, line);
            read_directive(line.substr(1));
        } else if (line.starts_with('-') || line.starts_with('@')) {
            option_found = true;
            if (!skip.back())
                apply_option(options, line, option_from_file);
        } else
            emit_message(msg::illegal_parameter, line);
    }

    void read_directive(std::string_view line)
    {
        const std::string keyword = read_config_word(line);
        const std::string_view text = line.substr(std::min<size_t>(1, line.size()));
        line = skip_config_blanks(line);
        const std::string name = read_config_word(line);

        if (keyword == "SECTION") {
            if (open_conditionals() == 0)
                skip.back() = name != "COMMON" && !is_macro_defined(name);
        } else if (keyword == "IFDEF" || keyword == "IFNDEF")
            open_conditional(is_macro_defined(name) == (keyword == "IFDEF"));
        else if (keyword == "ELSE")
            skip.back() = (open_conditionals() > 0 && skip[skip.size() - 2]) || !skip.back();
        else if (keyword == "ENDIF")
            close_conditional();
        else if (skip.back())
            return;
        else if (keyword == "DEFINE" || keyword == "UNDEF")
            set_macro_defined(name, keyword == "DEFINE" ? macro_defined : macro_undefined);
        else if (keyword == "WRITE")
            write_console_line(text);
        else if (keyword == "INCLUDE")
            read_config_file(options, trim_blanks(text));
    }

    size_t open_conditionals() const { return skip.size() - 1; }

    void open_conditional(bool holds)
    {
        if (open_conditionals() == max_open_conditionals)
            emit_message(msg::too_many_ifdefs);
        skip.push_back(skip.back() || !holds);
    }

    void close_conditional()
    {
        if (open_conditionals() == 0)
            emit_message(msg::too_many_endifs);
        else
            skip.pop_back();
    }

    TOption& options;
    std::vector<bool> skip{false}; ///< For the current section, then for each open conditional.
    bool option_found = false;
};

} // namespace

void read_config_file(TOption& options, const std::string& name)
{
    const scoped_value nested(options.config_depth, options.config_depth + 1);
    if (options.config_depth > max_open_files)
        return emit_message(msg::config_files_nested_too_deep);
    if (host_directory_exists(name))
        return emit_message(msg::config_file_is_directory, name);
    emit_message(msg::reading_options_from_file, name);
    const std::optional<std::string> text = read_whole_file(fix_file_name(name));
    if (!text)
        return emit_message(msg::cannot_open_option_file, name);

    emit_message(msg::config_file_started, name);
    const bool option_found = ConfigReader(options).read(*text);
    emit_message(option_found ? msg::config_file_finished : msg::config_file_empty, name);
}

void read_environment_options(TOption& options, const std::string& variable)
{
    constexpr std::string_view blanks = " \t\r";
    emit_message(msg::reading_options_from_environment, variable);
    const std::optional<std::string> value = get_env_value(variable);
    if (!value)
        return emit_message(msg::config_file_empty, "(env) " + variable);

    const std::string_view text = *value;
    for (size_t start = 0; (start = text.find_first_not_of(blanks, start)) != std::string_view::npos;) {
        const bool quoted = text[start] == '"' || text[start] == '\'';
        const std::string_view terminators = quoted ? text.substr(start++, 1) : blanks;
        const std::string_view word = text.substr(start, text.find_first_of(terminators, start) - start);
        apply_option(options, word, option_from_command_line);
        start += word.size() + 1;
    }
}
