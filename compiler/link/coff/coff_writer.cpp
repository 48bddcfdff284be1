// The layout of a COFF object file.
#include "link/coff/coff_writer.h"

#include "asm/object/little_endian.h"
#include "base/alignment.h"
#include "base/files/file_names.h"
#include "base/text/text.h"
#include "link/coff/coff_data.h"
#include "symbols/module.h"

#include <algorithm>

namespace {

// Lays out a COFF object file in memory: headers, aligned section data, relocations, symbols and
// strings, in that order. write_obj_data builds the symbol table first, because relocations store
// the record indices that it assigns, and fills in the section headers once the positions of data
// and relocations are known. Names too long for their field, of symbols and sections alike,
// collect in CoffSymbolTable, so its bytes are added last. A relocation count too large for its
// field is cut to a marker, and the real one goes into an extra first relocation.
uint16_t relocation_count_field(const TObjSection& section)
{
    return static_cast<uint16_t>(std::min<size_t>(section.relocations.size(), coff_overflowed_count));
}

bool has_many_relocations(const TObjSection& section)
{
    // A count equal to the marker is treated as overflowed too, since a reader could not tell the
    // two apart.
    return section.relocations.size() >= coff_overflowed_count;
}

/// The file's symbol and that of each section take two records each, and come first.
uint32_t section_symbol_index(const TObjSection& section)
{
    // Section numbers start at 1 and ".file" takes records 0 and 1, so section 1 is record 2 and
    // section 3 is record 6.
    return 2 * section.number;
}

void build_symbol_table(TObjData& objdata, CoffSymbolTable& table)
{
    table.add_symbol(".file", 0, coff_debug, class_file, extract_file_name(active_module->main_source));
    for (const TObjSection& section : objdata.sections)
        table.add_symbol(section.name, 0, static_cast<int32_t>(section.number), class_section,
                         number_bytes(section.size, 4) + number_bytes(relocation_count_field(section), 2));

    for (TObjSymbol& symbol : objdata.symbols) {
        // Without a section the value holds the size, by which a reader tells a common symbol from
        // an external one.
        if (symbol.bind == sb_external || symbol.bind == sb_common)
            symbol.symidx = table.add_symbol(symbol.name, symbol.size, coff_undefined, class_external);
        else if (symbol.bind == sb_global || symbol.symbol_type != st_label)
            symbol.symidx =
                table.add_symbol(symbol.name, symbol.offset, static_cast<int32_t>(symbol.objsection->number),
                                 symbol.bind == sb_global ? class_external : class_static);
    }
}

void append_relocation(std::string& file, size_t offset, uint32_t symbol_index, uint16_t type)
{
    file += number_bytes(offset, 4) + number_bytes(symbol_index, 4) + number_bytes(type, 2);
}

void append_relocations(std::string& file, const TObjSection& section)
{
    // The extra record carries the real count in its offset field and includes itself, hence the
    // plus one.
    if (has_many_relocations(section))
        append_relocation(file, section.relocations.size() + 1, 0, 0);
    for (const TObjRelocation& relocation : section.relocations) {
        // For a local symbol the section is named, which agrees with write_reloc: the field
        // already holds the symbol's offset.
        const bool names_symbol = relocation.symbol && relocation.symbol->bind != sb_local;
        append_relocation(file, relocation.data_offset,
                          names_symbol ? relocation.symbol->symidx : section_symbol_index(*relocation.target_section()),
                          coff_relocation_number(relocation.type));
    }
}

std::string make_section_header(const TObjSection& section, size_t relocations_position, CoffSymbolTable& table)
{
    // This may add the name to the string table, so it must happen before the table's bytes are
    // taken.
    std::string header = table.make_section_header(section.name);
    put_32(header, CoffSection::virtual_size, section.has_data() ? 0 : section.size);
    put_32(header, CoffSection::raw_size, section.size);
    // A section that has nothing in the file gets position 0.
    put_32(header, CoffSection::raw_data, section.has_data() && section.size > 0 ? section.data_pos : 0);
    put_32(header, CoffSection::relocations, relocations_position);
    put_16(header, CoffSection::relocation_count, relocation_count_field(section));
    put_32(header, CoffSection::characteristics,
           pe_section_characteristics(section.options, section.alignment) |
               (has_many_relocations(section) ? section_many_relocations : 0));
    return header;
}

} // namespace

size_t CoffSymbolTable::add_string(std::string_view text)
{
    // Taken before the text is added, and counted from the start of the table including its length
    // field.
    const size_t offset = coff_string_table_start + strings.size();
    strings += text;
    strings += '\0';
    return offset;
}

std::string CoffSymbolTable::make_section_header(std::string_view name)
{
    std::string header = name.size() <= coff_name_size ? std::string(name) : "/" + std::to_string(add_string(name));
    header.resize(CoffSection::size);
    return header;
}

uint32_t CoffSymbolTable::add_symbol(std::string_view name, uint32_t value, int32_t section,
                                     CoffStorageClass storage_class, std::optional<std::string_view> auxiliary)
{
    std::string record(CoffSymbol::size, '\0');
    // A name that fills the field exactly has no closing zero. For a longer one the first four
    // bytes stay zero, which marks it as kept in the string table.
    if (name.size() <= coff_name_size)
        name.copy(record.data(), name.size());
    else
        put_32(record, CoffSymbol::long_name, add_string(name));
    put_32(record, CoffSymbol::value, value);
    put_16(record, CoffSymbol::section, section);
    record[CoffSymbol::storage_class] = static_cast<char>(storage_class);
    if (auxiliary) {
        record[CoffSymbol::auxiliary_count] = 1;
        record += *auxiliary;
        // The auxiliary text is filled with zeros, or cut, to exactly one record, so that the
        // indices of later symbols stay right.
        record.resize(2 * CoffSymbol::size);
    }

    // The index must be taken before the record is added.
    const uint32_t index = count();
    records += record;
    return index;
}

std::string CoffSymbolTable::bytes() const
{
    return concat_text({records, number_bytes(coff_string_table_start + strings.size(), 4), strings});
}

std::unique_ptr<TObjData> TPECoffObjOutput::create_output_obj_data(std::string_view name) const
{
    return std::make_unique<TPECoffObjData>(name);
}

std::string TPECoffObjOutput::write_obj_data(TObjData& objdata) const
{
    CoffSymbolTable table;
    build_symbol_table(objdata, table);

    // Room for all headers is set aside now, so the positions of the data are final before the
    // headers are written.
    std::string file(CoffHeader::size + objdata.sections.size() * CoffSection::size, '\0');
    for (TObjSection& section : objdata.sections) {
        if (!section.has_data())
            continue;
        file.resize(align_up(file.size(), section.alignment));
        section.data_pos = static_cast<uint32_t>(file.size());
        file += section.data;
    }

    const size_t end_of_data = file.size();
    for (const TObjSection& section : objdata.sections) {
        // The file's present end is where this section's relocations are about to go. The header
        // replaces as many bytes as it has, so nothing moves.
        file.replace(CoffHeader::size + (section.number - 1) * CoffSection::size, CoffSection::size,
                     make_section_header(section, file.size(), table));
        append_relocations(file, section);
    }

    put_16(file, CoffHeader::machine, coff_machine_arm);
    put_16(file, CoffHeader::section_count, objdata.sections.size());
    // The symbol table starts behind the last relocation, so its position must be taken before the
    // table is added.
    put_32(file, CoffHeader::symbol_table, file.size());
    put_32(file, CoffHeader::symbol_count, table.count());
    // If the file has not grown since the data ended, there are no relocations. Several flags are
    // set in either case, so the reader does not take this for a plain header.
    put_16(file, CoffHeader::characteristics,
           file_32bit_machine | file_symbols_stripped | file_lines_stripped |
               (file.size() == end_of_data ? file_relocations_stripped : 0));
    return file + table.bytes();
}
