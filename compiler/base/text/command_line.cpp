// From command templates to argument vectors, and from those to the lines of a script.
#include "base/text/command_line.h"

#include "base/text/text.h"

#include <algorithm>

namespace {

/// Collects words; text may be added to the last one until it is ended.
class WordBuilder {
public:
    // Adding text opens a word if none is open, even when the text is empty; that is how a quoted
    // "" becomes an empty argument in split_arguments.
    void append(std::string_view text)
    {
        if (!in_word)
            words.emplace_back();
        words.back() += text;
        in_word = true;
    }
    // Only closes the current word. The next one starts with the next append, so runs of blanks
    // and trailing blanks leave no empty words.
    void end_word() { in_word = false; }

    CommandArguments words;

private:
    bool in_word = false;
};

/// The longest macro with which the text begins, or null.
const CommandMacro* macro_at(std::string_view text, std::initializer_list<CommandMacro> macros)
{
    // Taking the longest name keeps a macro from hiding another that starts with it: of $A and
    // $AB, the text "$ABC" matches $AB. Between names of equal length the first listed stays.
    const CommandMacro* best = nullptr;
    for (const CommandMacro& macro : macros)
        if (starts_with_nocase(text, macro.name) && (!best || macro.name.size() > best->name.size()))
            best = &macro;
    return best;
}

} // namespace

CommandMacro::CommandMacro(std::string_view name, std::string word) : name(name)
{
    // An empty value gives no word at all, so a macro standing alone between blanks leaves no
    // empty argument.
    if (!word.empty())
        words.push_back(std::move(word));
}

CommandArguments expand_command(std::string_view command_template, std::initializer_list<CommandMacro> macros)
{
    WordBuilder command;
    for (std::string_view rest = command_template; !rest.empty();) {
        const CommandMacro* macro = macro_at(rest, macros);
        if (macro) {
            // The first word joins the text before the macro and the last one stays open for the
            // text after it: with $M standing for a and b, "x$My" gives "xa" and "by". Blanks
            // inside a word do not split it.
            for (const std::string& word : macro->words) {
                if (&word != &macro->words.front())
                    command.end_word();
                command.append(word);
            }
        } else if (rest.front() == ' ')
            command.end_word();
        else
            command.append(rest.substr(0, 1));
        rest.remove_prefix(macro ? macro->name.size() : 1);
    }
    return std::move(command.words);
}

RedirectedTemplate split_input_redirection(std::string_view command_template)
{
    // Both views point into the template and must not outlive it. Blanks beside the "<" are kept;
    // expand_command drops them.
    const size_t redirection = command_template.find('<');
    if (redirection == std::string_view::npos)
        return {.command = command_template, .input = {}};
    return {.command = command_template.substr(0, redirection), .input = command_template.substr(redirection + 1)};
}

CommandArguments split_arguments(std::string_view text)
{
    WordBuilder arguments;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A quote without a partner is an ordinary character, so don't stays one word with its
        // apostrophe.
        const size_t closing_quote = c == '"' || c == '\'' ? text.find(c, i + 1) : std::string_view::npos;
        if (closing_quote != std::string_view::npos) {
            // Quoted text joins its neighbours: a"b c"d is the single word ab cd.
            arguments.append(text.substr(i + 1, closing_quote - i - 1));
            i = closing_quote;
        } else if (c == ' ' || c == '\t')
            arguments.end_word();
        else
            arguments.append(text.substr(i, 1));
    }
    return std::move(arguments.words);
}

std::string file_argument(std::string_view name)
{
    // The name "-x" becomes "./-x", which is the same file.
    return concat_text({name.starts_with('-') || name.starts_with('@') ? "./" : "", name});
}

std::string quote_for_shell(std::string_view word)
{
    const auto is_plain = [](char c) {
        return (upcase_char(c) >= 'A' && upcase_char(c) <= 'Z') || is_decimal_digit(c) ||
               std::string_view("_-+=.,:/@%").find(c) != std::string_view::npos;
    };
    // The empty word needs quotes too, or it would vanish from the line.
    if (!word.empty() && std::all_of(word.begin(), word.end(), is_plain))
        return std::string(word);
    // A single quote cannot stand inside single quotes, so each one closes the text, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    return "'" + fill_template(word, {{"'", "'\\''"}}) + "'";
}

std::string join_arguments(const CommandArguments& words, std::string (*quote)(std::string_view))
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + quote(word);
    return line;
}
