// Finds include files, and makes the literals that {$I %NAME%} stands for.
#include "scanner/directives/include.h"

#include "base/files/file_names.h"
#include "base/files/input_file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "base/version.h"
#include "scanner/scanner.h"
#include "symbols/module.h"

namespace {

// Carries out {$I}, which has two forms. A word that begins with a percent sign becomes a string
// literal in the source, and any other word names a file to be read in place. include_directive
// first takes the argument out of the comment, then hands its first word to insert_text or
// include_file. Both paths finish by giving the scanner new input, through insert_directive_text
// or push_include_file.
std::string insertion_text(const std::string& name)
{
    if (name == "TIME")
        return current_time_string();
    if (name == "DATE")
        return current_date_string();
    if (name == "FILE")
        return active_module->source_files.get_input_file_name(active_file_position.file_index);
    if (name == "LINE")
        return std::to_string(active_file_position.line);
    if (name == "VLTVERSION")
        return std::string(version_string);
    if (name == "VLTDATE")
        return std::string(build_date_string);
    if (name == "VLTTARGET" || name == "VLTTARGETCPU")
        return target_cpu_name;
    if (name == "VLTTARGETOS")
        return active_target_record.short_name;
    // A name that matches none of the above is looked up in the environment. An unset variable
    // gives the same empty text as one set to nothing, and insert_text reports both.
    return get_env_value(name).value_or("");
}

// The text comes from outside the source, so nothing in it may end the literal.
std::string as_string_literal(std::string_view text)
{
    std::string literal = "'";
    // A quote is doubled, and a control character closes the literal, adds its number and opens it
    // again. So it's becomes 'it''s', and a, line feed, b becomes 'a'#10'b'.
    for (const char character : text) {
        if (character == '\'')
            literal += "''";
        else if (static_cast<unsigned char>(character) < ' ')
            literal += "'#" + std::to_string(character) + "'";
        else
            literal += character;
    }
    return literal + "'";
}

void insert_text(tscannerfile& scanner, std::string_view word)
{
    // The caller has checked that the word starts with a percent sign, so there is a character to
    // remove. The closing one is optional: %date% and %date both give DATE.
    word.remove_prefix(1);
    if (word.ends_with('%'))
        word.remove_suffix(1);
    const std::string name = upper_shortstring(word);
    const std::string text = insertion_text(name);
    // An empty result is reported, but the literal '' is inserted all the same, so the source
    // still gets a string at this place.
    if (text.empty())
        emit_message(msg::include_variable_not_found, name);
    scanner.insert_directive_text(as_string_literal(text));
}

bool search_include_file(const std::string& source_directory, const std::string& file_name, std::string& found)
{
    const std::string directory = extract_file_path(file_name);
    const std::string name = extract_file_name(file_name);
    // A name with a directory is looked for in that one place only. A relative directory counts
    // from source_directory, and the search paths below are not tried.
    if (!directory.empty())
        return search_file_in_directory(is_absolute_path(directory) ? directory : source_directory + directory, name,
                                        look_in_cache, found);
    // The first hit wins and ends the search, so the order matters: the given source directory,
    // the current directory, the module's own include path, then the general one.
    return (!source_directory.empty() && search_file_in_directory(source_directory, name, look_in_cache, found)) ||
           search_file_in_directory(current_directory_prefix(host_target_record), name, look_in_cache, found) ||
           active_module->local_include_search_path.find_file_in_path_list(name, look_in_cache, found) ||
           includes_path.find_file_in_path_list(name, look_in_cache, found);
}

void include_file(tscannerfile& scanner, const std::string& word)
{
    const std::string name = fix_file_name(word);
    const std::string& source_directory = scanner.inputfile().path;
    std::string full_name;
    bool is_found = search_include_file(source_directory, name, full_name);
    // The name as written was tried first. Without an extension, .inc, .pp and .pas follow in that
    // order, and once one is found the later ones are not searched, so full_name keeps the first
    // hit.
    if (extract_file_ext(name).empty())
        for (const char* extension : {".inc", ".pp", ".pas"})
            is_found = is_found || search_include_file(source_directory, name + extension, full_name);

    if (scanner.include_depth >= max_include_depth)
        emit_message(msg::includes_too_deep);
    else if (!is_found || !scanner.push_include_file(full_name))
        emit_message(msg::cannot_open_include, word);
}

} // namespace

void include_directive(tscannerfile& scanner)
{
    // Reading past the directive could leave the file in which it stands, so that waits until the new text has ended.
    scanner.skip_whitespace();
    std::string arguments = scanner.read_comment_text_to_delimiter();
    const std::string word = get_next_token(arguments, ' ');
    if (word.empty())
        scanner.read_char();
    else if (word[0] == '%')
        insert_text(scanner, word);
    else
        include_file(scanner, word);
}
