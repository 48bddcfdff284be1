// C, assembler and header output. All that one export writes stands between two marker lines that carry its symbol,
// so several exports and hand-written text can share a file, and in append mode an export replaces only its own block.
#include "export/write/writers.h"

#include "export/log.h"
#include "export/text.h"

#include <algorithm>

namespace {

// Turns the exported arrays into C, assembler or header text. Each export function makes a body by
// running one array writer over exported_arrays, and write_block sets it between the symbol's
// markers, merges it with the old text and hands the result to OutputFiles::add, so no target
// changes before commit. The writers take type, name and element count from the same
// ExportedArray, which keeps the declarations in the header in step with the definitions.
const char* type_name(Unit unit)
{
    return unit == unit_u8 ? "char" : unit == unit_u16 ? "short" : "int";
}

const char* directive(Unit unit)
{
    // For ARM, .hword is two bytes and .word is four, the sizes of the short and int that the
    // header declares.
    return unit == unit_u8 ? ".byte" : unit == unit_u16 ? ".hword" : ".word";
}

void write_element(std::string& out, const ExportedArray& array, size_t index)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += "0x";
    // Bytes are stored lowest first, so they are written from the last to the first: 34 12 as a
    // 16-bit unit gives 0x1234. Bytes past the end count as zero, so 01 02 03 gives 0x0201,0x0003.
    for (size_t at = (index + 1) * array.unit; at-- > index * array.unit;) {
        const uint8_t byte = at < array.data.size() ? array.data[at] : 0;
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
}

// Lines of elements in paragraphs of eight.
void write_elements(std::string& out, const ExportedArray& array, std::string_view line_start,
                    std::string_view line_end)
{
    const size_t count = array.element_count(), per_line = array.unit == unit_u8 ? 16 : 8;
    for (size_t first = 0; first < count; first += per_line) {
        // Eight lines are 128 elements for bytes and 64 for wider units; a blank line follows each
        // such group except the last.
        if (first > 0 && first % (8 * per_line) == 0)
            out += '\n';
        out.append("\n\t").append(line_start);
        for (size_t index = first; index < std::min(count, first + per_line); ++index) {
            if (index > first)
                out += ',';
            write_element(out, array, index);
        }
        // C needs a comma between lines and allows one after the last element. An assembler line
        // must end without one, as the next starts its own directive.
        out += line_end;
    }
}

void write_c_array(std::string& out, const std::string& name, const ExportedArray& array)
{
    if (array.data.empty())
        return;
    out += format_text("const unsigned %s %s[%zu]=\n{", type_name(array.unit), name.c_str(), array.element_count());
    write_elements(out, array, "", ",");
    out += "\n};\n\n";
}

void write_gas_array(std::string& out, const std::string& name, const ExportedArray& array)
{
    // For ARM, .align takes a power of two, so 2 means four bytes, enough for any of the units.
    out += "\t.section .rodata\n\t.align\t2\n";
    out += format_text("\t.global %s\t\t@ %zu unsigned chars\n%s:", name.c_str(), array.unit * array.element_count(),
                       name.c_str());
    write_elements(out, array, format_text("%s ", directive(array.unit)), "");
    out += "\n\n";
}

void write_declaration(std::string& out, const std::string& name, const ExportedArray& array)
{
    // Len counts bytes and the brackets count elements: 512 bytes of shorts give Len 512 and
    // [256].
    out += format_text("#define %sLen %zu\n", name.c_str(), array.data.size());
    out += format_text("extern const unsigned %s %s[%zu];\n\n", type_name(array.unit), name.c_str(),
                       array.element_count());
}

// The parameter is in effect a function pointer, so each writer must keep the signature of
// write_c_array.
std::string arrays_as_text(const tconvsettings& settings, decltype(write_c_array) write)
{
    std::string text;
    for (const ExportedArray& array : exported_arrays(settings))
        write(text, settings.symbol + array.suffix, array);
    return text;
}

std::string_view trim(std::string_view text)
{
    constexpr std::string_view space = " \t\n\v\f\r";
    // For blank text find_first_not_of gives npos, and min turns that into removing everything.
    // Below, npos + 1 is 0, so the result stays empty.
    text.remove_prefix(std::min(text.find_first_not_of(space), text.size()));
    return text.substr(0, text.find_last_not_of(space) + 1);
}

// Consumes `in` up to and including the marker's line. The lines before it go to `out`, if there is one.
bool copy_until_marker(std::string* out, std::string_view& in, std::string_view marker)
{
    while (!in.empty()) {
        const std::string_view line = in.substr(0, in.find('\n'));
        // The last line may lack its line end, so the + 1 must not reach past the text.
        in.remove_prefix(std::min(line.size() + 1, in.size()));
        // The whole line must match, so "map" does not find the block of "map2". Trimming lets
        // markers match in files with \r\n line ends too.
        if (trim(line) == marker)
            return true;
        // A last line without a line end gains one, so the new block starts on a line of its own.
        if (out)
            out->append(line).push_back('\n');
    }
    return false;
}

bool write_block(const tconvsettings& settings, OutputFiles& files, const std::string& path, const std::string& comment,
                 const std::string& body)
{
    const std::string start_marker = comment + "{{BLOCK(" + settings.symbol + ")";
    const std::string end_marker = comment + "}}BLOCK(" + settings.symbol + ")";
    std::string old_text;
    // A missing file is no error in append mode: the old text is then empty, as it is in overwrite
    // mode.
    if (settings.file_flags.append && !is_missing(path) && !read_file(path, old_text))
        return false;

    std::string text;
    // This is a view into old_text, which must stay unchanged until rest has been appended.
    std::string_view rest = old_text;
    // Without a start marker all old text has been copied and rest is empty, so the block goes to
    // the end after a blank line. With one, the old block is skipped and rest holds what follows
    // it.
    if (!copy_until_marker(&text, rest, start_marker))
        text += '\n';
    else if (!copy_until_marker(nullptr, rest, end_marker))
        return log_failure("  Can't append to %s: %s is missing.\n", path.c_str(), end_marker.c_str());

    text.append(start_marker).append("\n\n");
    write_info_block(settings, text, comment);
    text.append(body).append(end_marker).append("\n").append(rest);
    return files.add(path, bytes_of(text));
}

} // namespace

bool export_header(const tconvsettings& settings, OutputFiles& files)
{
    // The guard stands inside the block and carries the symbol, so several exports can share one
    // header: "level_1" gives "__LEVEL_1__".
    const std::string guard = "__" + to_upper(settings.symbol) + "__";
    const std::string body = "#ifndef " + guard + "\n#define " + guard + "\n\n" +
                             arrays_as_text(settings, write_declaration) + "#endif // " + guard + "\n\n";
    return write_block(settings, files, replace_extension(settings.dst_path, "h"), "//", body);
}

bool export_c(const tconvsettings& settings, OutputFiles& files)
{
    log_message(log_status, "Export to C: %s into %s .\n", settings.symbol.c_str(), settings.dst_path.c_str());
    return write_block(settings, files, settings.dst_path, "//", arrays_as_text(settings, write_c_array));
}

bool export_gas(const tconvsettings& settings, OutputFiles& files)
{
    log_message(log_status, "Export to GNU asm: %s into %s .\n", settings.symbol.c_str(), settings.dst_path.c_str());
    // "@" starts a comment in GNU assembler for ARM, so the markers and the info block are ignored
    // when the file is assembled.
    return write_block(settings, files, settings.dst_path, "@", arrays_as_text(settings, write_gas_array));
}
