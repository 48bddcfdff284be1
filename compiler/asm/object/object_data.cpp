// Sections and symbols of an object file in memory.
#include "asm/object/object_data.h"

#include "asm/object/little_endian.h"
#include "base/alignment.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/text/text.h"

#include <array>

namespace {

// One row for each tsectionkind, found by using the kind as an index. The rows must therefore
// follow the order of the enumeration; the assertion below the table compares only the number of
// rows.
struct SectionKindTraits {
    std::string_view name; // format-neutral, for objects that are never written
    tobjsectionoptions options;
    uint32_t alignment;
};

constexpr tobjsectionoptions constant{sopt_data, sopt_load, sopt_readonly};
constexpr tobjsectionoptions code{sopt_data, sopt_load, sopt_readonly, sopt_executable, sopt_keep};
constexpr tobjsectionoptions variables{sopt_data, sopt_load, sopt_write, sopt_keep};
// Differs from variables only in lacking sopt_keep, so an import section that nothing refers to
// can be left out of the image.
constexpr tobjsectionoptions imports{sopt_data, sopt_load, sopt_write};
constexpr tobjsectionoptions debug{sopt_data, sopt_noload, sopt_debug};

// Read-only data is not marked read-only: it shares the data section. The exception table has contents, since the
// code generator writes its entries into it.
// clang-format off
constexpr auto section_kind_traits = std::to_array<SectionKindTraits>({
    {"",             {},                                                           4},
    {"code",         code,                                                        16},
    {"Data",         variables,                                                   16},
    {"Data",         variables,                                                    4},
    {"roData",       variables,                                                    4},
    {"bss",          {sopt_load, sopt_write, sopt_keep},                          16},
    {"threadvar",    {sopt_load, sopt_write},                                      4},
    {"pdata",        {sopt_data, sopt_load, sopt_readonly, sopt_keep},             4},
    {"stub",         {sopt_data, sopt_load, sopt_readonly, sopt_executable},       4},
    {"stab",         debug,                                                        4},
    {"stabstr",      {sopt_data, sopt_noload, sopt_debug, sopt_strings},           1},
    {"iData2",       imports,                                                      4},
    {"iData4",       imports,                                                      4},
    {"iData5",       imports,                                                      4},
    {"iData6",       imports,                                                      4},
    {"iData7",       imports,                                                      4},
    {"eData",        constant,                                                     4},
    {"eh_frame",     constant,                                                     4},
    {"debug_frame",  debug,                                                        4},
    {"debug_info",   debug,                                                        1},
    {"debug_line",   debug,                                                        1},
    {"debug_abbrev", debug,                                                        1},
    {"vlt",          variables,                                                    4},
    {"toc",          constant,                                                     4},
    {"init",         code,                                                         4},
    {"fini",         code,                                                         4},
    {"debug_ranges", debug,                                                        1},
});
// clang-format on
static_assert(section_kind_traits.size() == section_kind_count);

} // namespace

tobjsectionoptions get_section_kind_options(tsectionkind kind)
{
    return section_kind_traits[kind].options;
}

std::string_view section_order_infix(tsectionorder order)
{
    // Indexed by the order's value, so the entries must stand in the sequence of tsectionorder.
    constexpr std::string_view infixes[] = {".b_", ".n_", ".z_"};
    return infixes[order];
}

std::string TObjSection::get_full_name() const
{
    return concat_text({objdata.name, "(", name, ")"});
}

void TObjSection::write_section_bytes(std::string_view bytes)
{
    if (!has_data())
        report_internal_error(200602289);
    // While a section with contents is being filled, size and the length of data must agree.
    // Symbols take their offsets from size, so a difference would make them point at the wrong
    // bytes.
    if (data.size() != size)
        report_internal_error(200602281);
    data += bytes;
    size += static_cast<uint32_t>(bytes.size());
}

void TObjSection::write_section_number(uint64_t value, size_t length)
{
    // The lowest byte comes first and bits beyond the length are dropped: 0x1234 in four bytes
    // becomes 34 12 00 00, and in one byte just 34.
    write_section_bytes(number_bytes(value, length));
}

void TObjSection::write_section_zeros(uint32_t count)
{
    if (has_data())
        data.append(count, '\0');
    size += count;
}

void TObjSection::pad_to(uint32_t multiple)
{
    // Adds the distance to the next multiple: a size of 13 with a multiple of 4 is raised to 16,
    // so three zeros follow.
    write_section_zeros(align_up(size, multiple) - size);
}

// Drops the contents but keeps size and mem_pos, so the addresses of symbols in the section can
// still be computed. Nothing may be appended to a section that had contents afterwards, because
// size no longer matches the empty data and write_section_bytes would report an internal error.
void TObjSection::release_section_data()
{
    used = false;
    data = std::string();
    relocations = {};
    symbol_defines = {};
}

TObjData::TObjData(std::string_view file_name) : name(extract_file_name(file_name)) {}

std::string TObjData::make_section_name(tsectionkind kind, std::string_view section_name, tsectionorder order) const
{
    // Without a name of its own, the section gets the bare kind name and the order is ignored.
    // Requests for the same kind with different orders then share one section.
    const std::string_view kind_name = section_kind_traits[kind].name;
    if (section_name.empty())
        return std::string(kind_name);
    return concat_text({kind_name, section_order_infix(order), section_name});
}

TObjSection& TObjData::create_section(tsectionkind kind, std::string_view section_name, tsectionorder order)
{
    const SectionKindTraits& traits = section_kind_traits[kind];
    // The name comes from the virtual make_section_name, so lookup and creation both use the name
    // that the object format gives the section.
    return create_section_named(make_section_name(kind, section_name, order), traits.alignment, traits.options);
}

TObjSection& TObjData::create_section_named(std::string_view section_name, uint32_t alignment,
                                            tobjsectionoptions options)
{
    // Null for a new name, until add_section makes the new section current.
    current_section = find_section(section_name);
    return current_section ? *current_section : add_section(section_name, alignment, options);
}

TObjSection& TObjData::add_section(std::string_view section_name, uint32_t alignment, tobjsectionoptions options)
{
    // A deque keeps its elements in place when it grows at the end. The map's keys, the pointers
    // to sections and the returned reference all depend on that.
    TObjSection& section = sections.emplace_back(*this, section_name, alignment, options);
    section.number = static_cast<uint32_t>(sections.size());
    // The key views the name stored in the section, not the argument, which may be gone after the
    // call. For a repeated name the entry is redirected to the new section, while the older one
    // stays in the deque.
    current_section = sections_by_name[section.name] = &section;
    return section;
}

// Symbols are kept, so none may be defined in these sections yet: its objsection would be left
// dangling. Numbering starts from 1 again, as it follows the size of the deque.
void TObjData::forget_sections()
{
    sections_by_name.clear();
    sections.clear();
    current_section = nullptr;
}

TObjSection* TObjData::find_section(std::string_view section_name) const
{
    const auto found = sections_by_name.find(section_name);
    return found == sections_by_name.end() ? nullptr : found->second;
}

TObjSymbol& TObjData::reference_obj_symbol(std::string_view symbol_name)
{
    if (const auto found = symbols_by_name.find(symbol_name); found != symbols_by_name.end())
        return *found->second;
    TObjSymbol& symbol = add_symbol(symbol_name);
    // The key must view the symbol's own copy of the name, which lives as long as the symbol and
    // does not move when the deque grows.
    symbols_by_name.emplace(symbol.name, &symbol);
    return symbol;
}

TObjSymbol& TObjData::define_obj_symbol(std::string_view symbol_name, tasmsymbolbinding bind, tasmsymbolkind type)
{
    TObjSymbol& symbol = reference_obj_symbol(symbol_name);
    set_symbol_address(symbol, bind, type);
    return symbol;
}

void TObjData::set_symbol_address(TObjSymbol& symbol, tasmsymbolbinding bind, tasmsymbolkind type) const
{
    if (bind == sb_none || bind == sb_external)
        report_internal_error(200603016);
    if (!current_section)
        report_internal_error(200603051);

    // The first definition settles binding and type; a definition in a later pass only moves the
    // symbol. A label put at offset 40 in pass 0 may thus land at 36 in pass 1, but a second
    // definition within pass 1 is reported as a duplicate and leaves the address at 36.
    if (symbol.bind == sb_external) {
        symbol.bind = bind;
        symbol.symbol_type = type;
    } else if (symbol.pass == current_pass) {
        return emit_message(msg::duplicate_asm_label, symbol.name);
    }
    symbol.pass = current_pass;
    symbol.objsection = current_section;
    // The current end of the section, so the symbol must be defined before the bytes it labels are
    // written.
    symbol.offset = current_section->size;
}

void TObjData::after_write()
{
    // A section of 18 bytes with an alignment of 16 grows to 32. Sections without contents keep
    // their exact size.
    for (TObjSection& section : sections)
        if (section.has_data())
            section.pad_to(section.alignment);
}
