// The headers and base relocations of a PE image.
#include "link/pe/pe_image.h"

#include "asm/object/little_endian.h"
#include "base/alignment.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/version.h"
#include "link/coff/coff_data.h"
#include "link/coff/coff_writer.h"

#include <algorithm>

using namespace std::string_view_literals;

namespace {

// Places the sections of a PE image and then writes the file around them. calc_pos_header numbers
// the sections and reserves room for the headers, and calc_pos_exe_section fills .reloc just
// before that section is placed. Only when all positions are final can write_exe_data build the
// headers, copy the sections to their places and append the symbols. The two running positions,
// one in memory and one in the file, tie these steps together: their final values become the image
// size and the offset of the symbol table.
constexpr size_t dos_stub_size = 128;
constexpr uint16_t pe32_magic = 0x010B;
// The optional header ends in 16 directories of 8 bytes each, an address and a size. The ones
// without a section here stay zero.
constexpr size_t directory_count = 16;
constexpr size_t directory_size = 8;

// What the loader is asked for; the stack's reserve is the program's own setting.
constexpr uint16_t system_version = 4;
constexpr uint16_t wince_subsystem_version = 3, windows_subsystem_version = 4;
constexpr uint32_t stack_commit = 0x1000;
constexpr uint32_t heap_reserve = 0x100000, heap_commit = 0x1000;

struct DataDirectory {
    size_t index;
    std::string_view section;
};
// The index is the directory's fixed place in the header, not its place in this list: 4 is left
// out, so .reloc still needs its 5.
constexpr DataDirectory data_directories[] = {{0, ".edata"}, {1, ".idata"}, {2, ".rsrc"}, {3, ".pdata"}, {5, ".reloc"}};

bool is_for_wince()
{
    return active_target_record.system == target_wince;
}

std::string make_dos_stub()
{
    // The sv suffix matters: the text contains zero bytes, and a plain literal would end at the
    // first of them.
    std::string stub("MZ\x90\0\3\0\0\0\4\0\0\0\xFF\xFF\0\0\xB8\0\0\0\0\0\0\0\x40"sv);
    stub.resize(dos_header_size);
    // Tells the loader where the PE signature is, which write_exe_data puts directly behind the
    // 128 bytes of this stub.
    put_32(stub, dos_signature_position, dos_stub_size);
    stub += "\x0E\x1F\xBA\x0E\0\xB4\x09\xCD\x21\xB8\x01\x4C\xCD\x21This program cannot be run in DOS mode.\r\r\n$"sv;
    stub.resize(dos_stub_size);
    return stub;
}

std::string make_section_header(const TExeSection& section, CoffSymbolTable& table)
{
    std::string header = table.make_section_header(section.name);
    put_32(header, CoffSection::virtual_size, section.size);
    put_32(header, CoffSection::address, section.mem_pos);
    // A section without data, such as .bss, takes up memory only, so its file size and file
    // position stay zero.
    if (section.has_data()) {
        put_32(header, CoffSection::raw_size, section.size);
        put_32(header, CoffSection::raw_data, section.data_pos);
    }
    put_32(header, CoffSection::characteristics, pe_section_characteristics(section.options, section.alignment));
    return header;
}

/// A block for each page: its address, the block's size, and an entry of 16 bits for each place in the page.
std::string make_relocation_blocks(std::span<const uint32_t> sorted_addresses)
{
    constexpr uint32_t page_size = 4096;
    constexpr uint32_t block_header_size = 8;
    // The upper four bits of an entry hold its type. Type 3 has the loader adjust all 32 bits of
    // the word; the lower twelve bits are the offset in the page.
    constexpr uint32_t whole_word = 0x3000;

    std::string blocks;
    // Addresses 0x1004, 0x1010 and 0x2008 give two blocks: page 0x1000 with entries 0x3004 and
    // 0x3010, and page 0x2000 with 0x3008 and padding, each 12 bytes long. Without addresses the
    // result is empty.
    for (auto next = sorted_addresses.begin(); next != sorted_addresses.end();) {
        const uint32_t page = *next / page_size * page_size;
        std::string entries;
        // Takes at least one address, as the page was derived from it, so the outer loop always
        // moves on. The order matters: an address below the page would wrap around in the
        // subtraction and end the block early.
        for (; next != sorted_addresses.end() && *next - page < page_size; ++next)
            entries += number_bytes(whole_word | (*next - page), 2);
        // Blocks have to start on a 4-byte boundary. The padding is an entry of type 0, which the
        // loader skips.
        entries.resize(align_up(entries.size(), 4));
        blocks += number_bytes(page, 4) + number_bytes(block_header_size + entries.size(), 4) + entries;
    }
    return blocks;
}

} // namespace

// The object created here is the linker's own, internal_objdata, which takes the import tables and
// the relocation blocks.
TPECoffexeoutput::TPECoffexeoutput(texemap* map) : TExeOutput(std::make_unique<TPECoffObjData>("*Internal*"), map) {}

// Brings together the pieces of each DLL's tables, which may come from several inputs, because the
// section names contain the DLL's name. The sort has to be stable: pieces of equal name stay in
// input order, so a closing zero entry stays behind its imports.
void TPECoffexeoutput::sort_object_sections(const TExeSection& destination, std::span<TObjSection*> matched) const
{
    if (destination.name == ".idata")
        std::stable_sort(matched.begin(), matched.end(),
                         [](const TObjSection* a, const TObjSection* b) { return a->name < b->name; });
}

void TPECoffexeoutput::order_end()
{
    TExeOutput::order_end();
    // The blocks of .reloc are made only when its position is calculated, so a DLL's section has
    // to be kept until then and marked as loaded data.
    if (TExeSection* relocations = find_exe_section(".reloc"); relocations && is_shared_library)
        relocations->options.add({sopt_data, sopt_load, sopt_keep});
}

void TPECoffexeoutput::calc_pos_header()
{
    int32_t count = 0;
    // Numbers start at 1, as COFF symbols refer to sections that way.
    for (TExeSection& section : exesections)
        section.number = ++count;
    // Must add up to the headers that write_exe_data joins. With five sections that is 128 + 4 +
    // 20 + 224 + 5 * 40 = 576 bytes.
    current_mem_pos = current_data_pos =
        dos_stub_size + pe_signature_size + CoffHeader::size + PeHeader::size + count * CoffSection::size;
}

void TPECoffexeoutput::calc_pos_exe_section(std::string_view name)
{
    // The blocks have to be in the section before the base class works out its size and position.
    // They are made from the mem_pos of other sections, so those with absolute addresses must have
    // been placed already.
    if (TExeSection* section = find_exe_section(name); section && name == ".reloc" && relocatable)
        generate_base_relocations(*section);
    TExeOutput::calc_pos_exe_section(name);
}

void TPECoffexeoutput::generate_base_relocations(TExeSection& destination)
{
    std::vector<uint32_t> addresses;
    for (const TExeSection& section : exesections)
        for (const TObjSection* objsection : section.objsections)
            for (const TObjRelocation& relocation : objsection->relocations)
                if (relocation.type == rt_absolute && objsection->options.has(sopt_load))
                    addresses.push_back(objsection->mem_pos + relocation.data_offset);
    // make_relocation_blocks needs rising addresses, and relocations need not be stored in that
    // order.
    std::sort(addresses.begin(), addresses.end());

    TObjSection& blocks =
        internal_objdata.add_section(".reloc", 0, destination.options | tobjsectionoptions{sopt_data});
    blocks.write_section_bytes(make_relocation_blocks(addresses));
    destination.add_object_section(blocks);
}

std::string TPECoffexeoutput::write_exe_data()
{
    std::string section_headers;
    CoffSymbolTable table;
    for (const TExeSection& section : exesections)
        section_headers += make_section_header(section, table);
    const bool stripped = active_settings.has(gs_strip);
    // Comes before the file header, which needs the final number of symbols. A stripped image adds
    // none here.
    if (!stripped)
        write_exe_symbols(table);

    std::string file = make_dos_stub();
    file += "PE\0\0"sv;
    file += make_file_header(table.count()) + make_optional_header() + section_headers;
    // Fills the rest with zeros up to the end of the section data, including the gaps between
    // sections. Each section then replaces as many bytes as it has, so the length stays the same
    // and the symbols land at current_data_pos.
    file.resize(current_data_pos);
    for (const TExeSection& section : exesections)
        for (const TObjSection* objsection : section.objsections)
            if (section.has_data())
                file.replace(objsection->data_pos, objsection->data.size(), objsection->data);
    return stripped ? file : file + table.bytes();
}

std::string TPECoffexeoutput::make_file_header(uint32_t symbol_count)
{
    const bool stripped = active_settings.has(gs_strip);
    std::string header(CoffHeader::size, '\0');
    put_16(header, CoffHeader::machine, coff_machine_arm);
    put_16(header, CoffHeader::section_count, exesections.size());
    put_32(header, CoffHeader::symbol_table, stripped ? 0 : current_data_pos);
    put_32(header, CoffHeader::symbol_count, symbol_count);
    put_16(header, CoffHeader::optional_header_size, PeHeader::size);
    // The stripped flags are set when something is absent. Without .reloc, for example, the loader
    // learns that the image can run only at its preferred base.
    put_16(header, CoffHeader::characteristics,
           file_executable | file_lines_stripped | (is_shared_library ? file_dll : 0) |
               (find_exe_section(".reloc") ? 0 : file_relocations_stripped) |
               (find_exe_section(".stab") ? 0 : file_debug_stripped) | (stripped ? file_symbols_stripped : 0) |
               (is_for_wince() ? file_32bit_machine : 0));
    return header;
}

std::string TPECoffexeoutput::make_optional_header()
{
    const TExeSection* code = find_exe_section(".text");
    const TExeSection* data = find_exe_section(".data");
    if (!code || !data)
        report_internal_error(200602231);

    std::string header(PeHeader::size, '\0');
    put_16(header, PeHeader::magic, pe32_magic);
    // Low byte major, high byte minor: version 3.2.2 gives 3 and 2 * 10 + 2 = 22, stored as
    // 0x1603.
    put_16(header, PeHeader::linker_version, version_number | (release_number * 10 + patch_number) << 8);
    put_32(header, PeHeader::code_size, code->size);
    put_32(header, PeHeader::data_size, data->size);
    put_32(header, PeHeader::bss_size, size_of_section(".bss"));
    put_32(header, PeHeader::entry_point, entry_symbol->get_symbol_address());
    put_32(header, PeHeader::code_base, code->mem_pos);
    put_32(header, PeHeader::data_base, data->mem_pos);
    put_32(header, PeHeader::image_base, image_base);
    put_32(header, PeHeader::section_alignment, section_mem_alignment);
    put_32(header, PeHeader::file_alignment, section_data_alignment);
    put_16(header, PeHeader::system_version, system_version);
    // Fills two 16-bit fields at once, the major number in the lower half: 2.5 becomes 0x00050002.
    // Without a version text the image gets 1.0.
    put_32(header, PeHeader::image_version,
           dll_version_text.empty() ? 1 : dll_major_version | uint32_t{dll_minor_version} << 16);
    put_16(header, PeHeader::subsystem_version, is_for_wince() ? wince_subsystem_version : windows_subsystem_version);
    put_32(header, PeHeader::image_size, align_up(current_mem_pos, section_mem_alignment));
    // The headers reach up to the first section's data, and this takes .text for that section, as
    // the link script has it.
    put_32(header, PeHeader::headers_size, code->data_pos);
    put_16(header, PeHeader::subsystem,
           is_for_wince()        ? subsystem_wince
           : app_type == app_gui ? subsystem_gui
                                 : subsystem_console);
    put_32(header, PeHeader::stack_reserve, stack_size);
    put_32(header, PeHeader::stack_commit, stack_commit);
    put_32(header, PeHeader::heap_reserve, heap_reserve);
    put_32(header, PeHeader::heap_commit, heap_commit);
    put_32(header, PeHeader::directory_count, directory_count);
    for (const auto& [index, name] : data_directories) {
        if (const TExeSection* section = find_exe_section(name)) {
            // The directory for .idata is the start of the whole section, so the import directory
            // entries have to come first in it. An absent section leaves its entry zero.
            put_32(header, PeHeader::directories + index * directory_size, section->mem_pos);
            put_32(header, PeHeader::directories + index * directory_size + 4, section->size);
        }
    }
    return header;
}

void TPECoffexeoutput::write_exe_symbols(CoffSymbolTable& table) const
{
    for (const TExeSymbol& exesymbol : exesymbols) {
        const TObjSymbol& symbol = *exesymbol.objsymbol;
        // Symbols of object sections that were dropped from the image have no address worth
        // listing.
        if (!symbol.objsection->used)
            continue;
        const TExeSection* section = symbol.objsection->exesection;
        const bool is_in_image = section && section->number > 0;
        // COFF wants the offset in the section: address 0x1234 in a section at 0x1000 is written
        // as 0x234. A symbol outside the numbered sections keeps its full value and is marked
        // absolute.
        table.add_symbol(symbol.name, symbol.get_symbol_address() - (is_in_image ? section->mem_pos : 0),
                         is_in_image ? section->number : coff_absolute, class_external);
    }
}
