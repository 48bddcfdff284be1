// The lines of the map file.
#include "link/internal/map_file.h"

#include "base/files/file_names.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "link/internal/exe_output.h"

#include <utility>

namespace {

// Writes the map as lines of padded columns that go to the file as they are produced.
// begin_memory_map has to come before the sections, since it sets the base that address_text adds
// to their positions. write_exe_section then goes down through the object sections to their
// symbols. The lists of archive members and common symbols each use a flag to print their heading
// once.
constexpr int section_name_width = 19;
constexpr int symbol_name_width = 20;

std::string size_text(uint32_t size)
{
    return "0x" + hex_string(size, 4);
}

} // namespace

// The file member is declared before the flag and so exists by the time the flag's initializer
// opens it.
texemap::texemap(const std::string& name) : opened(file.open(fix_file_name(name), fm_create))
{
    if (!opened)
        emit_message(msg::cannot_create_map_file, name);
}

void texemap::write_map_header(std::string_view text)
{
    write_map_line("");
    write_map_line(text);
}

/// A name that does not fit is written on a line of its own.
std::string texemap::name_column(std::string_view name, size_t width)
{
    // After a long name has been written, it is replaced by an empty one, so the caller gets a
    // blank column. With a width of 19, a name of 25 characters takes its own line and 19 spaces
    // begin the next.
    if (name.size() > width)
        write_map_line(std::exchange(name, ""));
    return pad_with_spaces(name, static_cast<int>(width));
}

std::string texemap::address_text(uint32_t position) const
{
    // With a base of 0x400000, position 0x1000 is shown as 0x00401000.
    return "0x" + hex_string(image_base + position, 8);
}

void texemap::write_archive_member(std::string_view member, std::string_view wanted_symbol)
{
    if (!std::exchange(has_archive_members, true)) {
        write_map_header("Archive member included because of file (symbol)");
        write_map_line("");
    }
    write_map_line(concat_text({member, " - (", wanted_symbol, ")"}));
}

void texemap::write_common_symbol(const TObjSymbol& symbol)
{
    if (!std::exchange(has_common_symbols, true)) {
        write_map_header("Allocating common symbols");
        // The heading follows the widths used below: "size" starts after the 20 characters of the
        // name, and "file" 18 further on, after "0x" and 16 digits or spaces.
        write_map_line("Common symbol       size              file");
        write_map_line("");
    }
    write_map_line(concat_text({name_column(symbol.name, symbol_name_width), "0x",
                                pad_with_spaces(hex_string(symbol.size), 16), symbol.objsection->objdata.name}));
}

void texemap::begin_memory_map(uint32_t base)
{
    image_base = base;
    write_map_header(base == 0 ? "Memory map" : "Memory map (ImageBase=" + hex_string(base, 8) + ")");
    write_map_line("");
}

void texemap::write_exe_section(const TExeSection& section)
{
    write_map_line(concat_text({pad_with_spaces(section.name, section_name_width), " ", address_text(section.mem_pos),
                                "  ", size_text(section.size)}));
    for (const TObjSection* objsection : section.objsections)
        write_obj_section(*objsection);
}

void texemap::write_obj_section(const TObjSection& section)
{
    // The leading space counts towards the width, so 18 characters of the name fit. A longer name
    // gets its line before this one, as the arguments are evaluated before the outer call.
    write_map_line(concat_text({name_column(" " + section.name, section_name_width), " ", address_text(section.mem_pos),
                                "  ", size_text(section.size), " ", section.objdata.name}));
    for (const TObjSymbol* symbol : section.symbol_defines)
        write_map_line(
            concat_text({make_spaces(symbol_name_width),
                         pad_with_spaces(address_text(symbol->get_symbol_address()), 25), " ", symbol->name}));
}
