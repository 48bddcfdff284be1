// The stack of texts that the scanner reads from, and the counting of lines and columns.
#include "scanner/scanner.h"

#include "base/files/input_file.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/code_pages.h"
#include "scanner/characters.h"
#include "scanner/directives/conditionals.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

constexpr std::string_view utf8_signature = "\xEF\xBB\xBF";

tinputfile& register_source_file(std::string_view name)
{
    return *active_module->source_files.register_input_file(create_input_file(std::string(name)));
}

// A Ctrl-Z ends the file and a zero byte counts as a blank, which frees both for use as end marks.
std::optional<std::string> read_source_text(tinputfile& file)
{
    if (!file.open_input())
        return std::nullopt;
    std::string text = std::move(file.text);
    file.close_input();

    text.resize(std::min(text.size(), text.find(end_of_input)));
    // Zero bytes are rare, and a search for them runs many bytes at a time.
    for (size_t zero = text.find('\0'); zero != std::string::npos; zero = text.find('\0', zero + 1))
        text[zero] = ' ';
    return text;
}

} // namespace

tscannerfile::tscannerfile(std::string_view file_name) : first_file(&register_source_file(file_name))
{
    parser_block_kind = blk_general;
}

void tscannerfile::open_first_file()
{
    if (!push_file(*first_file)) {
        // The program's source is named as the user wrote it, whose separators the compiler has made its own.
        std::string name = first_file->path + first_file->name;
        emit_message(msg::cannot_open_source, name == main_source_dir + main_source_name ? main_source_as_given : name);
    }
    start_file();
}

void tscannerfile::finish()
{
    if (active_module->state == mls_compiled && get_error_count() == 0)
        check_preproc_stack(*this);
    while (!preproc_stack.empty())
        pop_conditional(*this);
}

tinputfile& tscannerfile::inputfile() const
{
    for (auto input = inputs.rbegin(); input != inputs.rend(); ++input)
        if (input->file)
            return *input->file;
    return *first_file;
}

bool tscannerfile::push_include_file(std::string_view file_name)
{
    if (!push_file(register_source_file(file_name)))
        return false;
    ++include_depth;
    emit_message(msg::start_include_file, file_name);
    start_file();
    return true;
}

void tscannerfile::insert_directive_text(std::string text)
{
    const InputText& outer = inputs.back();
    push_input({.text = std::move(text), .file_index = outer.file_index, .macro_depth = outer.macro_depth},
               current_line_number, 0);
    read_char();
}

bool tscannerfile::push_file(tinputfile& file)
{
    std::optional<std::string> text = read_source_text(file);
    if (!text)
        return false;
    const int macro_depth = inputs.empty() ? 0 : inputs.back().macro_depth;
    const auto file_index = static_cast<uint16_t>(file.ref_index);
    push_input({std::move(*text), &file, file_index, macro_depth}, 1, 0);
    current_input_name = file.name;
    return true;
}

void tscannerfile::start_file()
{
    if (inputs.back().text.starts_with(utf8_signature)) {
        input_cursor += utf8_signature.size();
        line_start = input_cursor;
        emit_message(msg::utf8_signature_found);
        active_settings.source_code_page = utf8_code_page;
    }
    read_char();
}

// The new text's first character has yet to be read.
void tscannerfile::push_input(InputText input, int32_t first_line, unsigned char resume_char)
{
    if (!inputs.empty()) {
        InputText& outer = inputs.back();
        outer.resume_offset = input_cursor - outer.text.c_str();
        outer.resume_line_start = line_start - outer.text.c_str();
        outer.resume_line = current_line_number;
        outer.resume_char = resume_char;
    }
    inputs.push_back(std::move(input));
    input_cursor = line_start = inputs.back().text.c_str();
    current_line_number = first_line;
}

void tscannerfile::pop_input()
{
    if (inputs.back().file)
        --include_depth;
    inputs.pop_back();
    const InputText& outer = inputs.back();
    input_cursor = outer.text.c_str() + outer.resume_offset;
    line_start = outer.text.c_str() + outer.resume_line_start;
    current_line_number = outer.resume_line;
    current_char = outer.resume_char;
    current_input_name = inputfile().name;
    emit_message(msg::back_in_file, current_input_name);
}

void tscannerfile::leave_exhausted_inputs()
{
    while (current_char == 0 && inputs.size() > 1) {
        pop_input();
        if (current_char == 0 && *input_cursor != 0)
            current_char = *input_cursor++;
    }
    if (current_char == 0)
        current_char = end_of_input;
}

void tscannerfile::skip_whitespace()
{
    for (; current_char == ' ' || (current_char >= '\t' && current_char <= '\r'); read_char())
        if (is_line_end(current_char))
            handle_line_end();
}

// CR LF and LF CR are one line end each. Afterwards the current character is the LF that stands for it.
void tscannerfile::handle_line_end()
{
    if (is_line_end(peek_char()) && peek_char() != current_char)
        ++input_cursor;
    current_char = '\n';
    line_start = input_cursor;
    ++current_line_number;

    scoped_value token_position(active_token_position);
    scoped_value file_position(active_file_position);
    store_token_position();
    ++compiler_status.compiled_lines;
    update_status_or_abort();
}

// Both globals are written from one local value. Copying the one just written into the other would read it back
// with a wider load than the stores that made it, which the processor cannot forward, and every token would wait.
void tscannerfile::store_token_position()
{
    const tfileposition position{current_line_number, static_cast<uint16_t>(input_cursor - line_start),
                                 current_file_index(), static_cast<uint16_t>(active_module->module_number)};
    active_token_position = position;
    active_file_position = position;
}

void tscannerfile::report_illegal_char(unsigned char character)
{
    const std::string shown =
        character >= ' ' ? std::string{'\'', static_cast<char>(character), '\''} : "#" + std::to_string(character);
    emit_message(msg::illegal_character, shown, "$" + hex_string(character, 2));
    // A replacement catalogue may have made the message harmless, but there is no reading on from here.
    throw ECompilerAbort();
}

void tscannerfile::end_of_file_in_comment()
{
    store_token_position();
    check_preproc_stack(*this);
    emit_message(msg::unexpected_end_of_file);
    throw ECompilerAbort();
}
