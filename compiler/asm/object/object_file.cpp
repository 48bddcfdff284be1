// Writing and reading whole object files.
#include "asm/object/object_file.h"

#include "base/host/file.h"
#include "base/messages.h"
#include "base/text/text.h"

bool tobjectwriter::write_file(const std::string& name, std::string_view contents)
{
    const bool written = write_whole_file(name, contents);
    if (!written)
        emit_message(msg::cannot_create_object_file, name);
    return written;
}

void TObjOutput::write_object_file(const std::string& name, TObjData& objdata)
{
    // The error count is tested first, so after an error the contents are not even built. When the
    // base writer fails, its own error comes before this fatal message.
    if (get_error_count() == 0 && !writer.write_file(name, write_obj_data(objdata)))
        emit_message_text(lvl_fatal, "Can't create object " + name);
}

void TObjOutput::export_symbol_to_writer(const TObjSymbol& symbol)
{
    if (symbol.bind == sb_global || symbol.bind == sb_common)
        writer.write_symbol(symbol.name);
}

std::optional<std::string_view> tobjectreader::read_bytes(uint64_t position, uint64_t length) const
{
    // Subtracting avoids the overflow that position + length could have: position 8 with length
    // 2^64 - 4 would wrap to 4 and seem to fit. An empty range exactly at the end is accepted.
    if (position > contents.size() || length > contents.size() - position)
        return std::nullopt;
    // The result views contents and copies nothing, so the file's bytes must outlive it.
    return contents.substr(position, length);
}

void tobjectreader::report_input_error(std::string_view text) const
{
    emit_message_text(lvl_error, concat_text({text, " while reading ", file_name}));
}

std::optional<std::string> read_input_file(const std::string& name)
{
    std::optional<std::string> contents = read_whole_file(name);
    if (!contents)
        emit_message_text(lvl_error, "Can't open object file: " + name);
    return contents;
}
