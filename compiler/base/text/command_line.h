// The arguments of outside tools.
//
// A command is a vector of words from its template to the start of the tool, so no file name is ever split at a blank
// or read by a shell. It becomes one text only when it is written into a script.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using CommandArguments = std::vector<std::string>;

/// A macro of a command template and the words that it stands for.
struct CommandMacro {
    /// One word, or none when it is empty.
    CommandMacro(std::string_view name, std::string word);
    CommandMacro(std::string_view name, const char* word) : CommandMacro(name, std::string(word)) {}
    CommandMacro(std::string_view name, CommandArguments words) : name(name), words(std::move(words)) {}

    std::string_view name; ///< With its "$".
    CommandArguments words;
};

/// Splits a template like "-o $OBJ $ASM" at its blanks and fills in the macros. Values are not searched for macros.
CommandArguments expand_command(std::string_view command_template, std::initializer_list<CommandMacro> macros);

/// A template written as a shell would read it, "tool arguments < file": the command before the "<", and the template
/// of the file that becomes the tool's standard input, empty without a "<". Only the template is searched for the "<",
/// never the values of its macros.
struct RedirectedTemplate {
    std::string_view command;
    std::string_view input;
};
RedirectedTemplate split_input_redirection(std::string_view command_template);

/// Splits what the user wrote for a tool into words; single or double quotes hold a word together.
CommandArguments split_arguments(std::string_view text);

/// The name in a form that no tool takes for an option or a response file.
std::string file_argument(std::string_view name);

/// The word in a form that sh reads back as this one word.
std::string quote_for_shell(std::string_view word);

/// The words, each passed through `quote`, with blanks between them.
std::string join_arguments(const CommandArguments& words, std::string (*quote)(std::string_view));
