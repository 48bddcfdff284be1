// The file comes from outside: every position, count and index in it is checked here, so that the linker can rely on
// what it is given.
#include "link/coff/coff_reader.h"

#include "asm/object/little_endian.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/coff/coff_data.h"
#include "link/coff/format.h"

#include <algorithm>

namespace {

/// The system's loader uses these, not the program, so nothing refers to them.
bool is_always_linked(std::string_view section_name)
{
    // Comparing prefixes also catches the numbered pieces, such as ".idata$2" and ".idata$7".
    constexpr std::string_view prefixes[] = {".edata", ".rsrc", ".pdata", ".vlt", ".idata"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](std::string_view prefix) { return section_name.starts_with(prefix); });
}

// Turns one file into objdata. The order of the steps matters: section names need the string
// table, symbols refer to sections by number, and relocations refer to symbols by record. The
// reader and the object are held by reference and must outlive this one, and the records and
// strings are views into the reader's contents.
class TPECoffObjInput {
public:
    TPECoffObjInput(const tobjectreader& reader, TPECoffObjData& objdata) : reader(reader), objdata(objdata) {}

    bool read_obj_data();

private:
    bool read_symbol_tables(std::string_view header);
    bool read_section_headers(std::string_view header);
    bool read_symbols();
    bool read_symbol(std::string_view record, TObjSymbol*& symbol);
    bool read_section_contents(TObjSection& section, std::string_view header);
    bool read_relocations(TObjSection& section, std::string_view header);

    // Empty for a name that is not in the string table.
    std::string_view read_string_table_entry(uint64_t offset) const;
    std::string_view section_name(std::string_view header) const;
    std::string_view symbol_name(std::string_view record) const;

    // Returns false so that a check can report and leave in one statement.
    bool fail(std::string_view text) const
    {
        reader.report_input_error(text);
        return false;
    }

    struct InputSection {
        TObjSection* section;
        std::string_view header;
    };

    const tobjectreader& reader;
    TPECoffObjData& objdata;
    std::string_view symbol_records;
    std::string_view string_table;
    // In the order of the file, whose section numbers start at 1: section 3 is element 2.
    std::vector<InputSection> sections;
    std::vector<TObjSymbol*> symbols; ///< By record; null for those that make no symbol.
};

bool TPECoffObjInput::read_obj_data()
{
    const std::optional<std::string_view> header = reader.read_bytes(0, CoffHeader::size);
    if (!header)
        return fail("Can't read COFF Header");
    if (get_16(*header, CoffHeader::machine) != coff_machine_arm)
        return fail("Illegal COFF Magic");
    // The test is for equality, not for a bit: with a second flag set the header is not plain.
    // fixup_relocations depends on this to know what the fields contain.
    objdata.has_plain_header = get_16(*header, CoffHeader::characteristics) == file_32bit_machine;

    // This step and the section headers return false without a message, so it is given here; the
    // later steps report their own failures.
    if (!read_symbol_tables(*header))
        return fail("Error reading COFF Symtable");
    // An object that is read has the sections of its file and no others.
    objdata.forget_sections();
    if (!read_section_headers(*header))
        return fail("Error reading COFF Section Headers");
    // The symbols of all sections must exist before the first relocation is read, since a
    // relocation may name a symbol of a later section. The first failure ends the reading.
    return read_symbols() && std::all_of(sections.begin(), sections.end(), [this](const InputSection& input) {
               return read_section_contents(*input.section, input.header);
           });
}

bool TPECoffObjInput::read_symbol_tables(std::string_view header)
{
    // Both are 64 bits wide, so that neither the product nor the sum below can wrap.
    const uint64_t start = get_32(header, CoffHeader::symbol_table);
    const uint64_t length = uint64_t{get_32(header, CoffHeader::symbol_count)} * CoffSymbol::size;
    // A file without symbols is valid. Both tables stay empty, and a long section name then cannot
    // be found.
    if (start == 0 && length == 0)
        return true;
    // The string table follows the last symbol without a gap and begins with its own length, which
    // counts the length field as well.
    const std::optional<std::string_view> size = reader.read_bytes(start + length, coff_string_table_start);
    const auto strings = size ? reader.read_bytes(start + length, get_32(*size, 0)) : std::nullopt;
    if (!strings)
        return false;
    // The range needs no check of its own: the string table behind it has just been read.
    symbol_records = reader.contents.substr(start, length);
    string_table = *strings;
    return true;
}

std::string_view TPECoffObjInput::read_string_table_entry(uint64_t offset) const
{
    // Offsets count from the start of the table, so one that points into the length field is as
    // wrong as one beyond the end.
    if (offset < coff_string_table_start || offset >= string_table.size())
        return {};
    return zero_terminated(string_table.substr(offset));
}

std::string_view TPECoffObjInput::section_name(std::string_view header) const
{
    // A name that fills the whole field has no closing zero, so the field is cut out first.
    const std::string_view name = zero_terminated(header.substr(0, coff_name_size));
    // "/12" means offset 12 in the string table. Text that is no number becomes 0, and a negative
    // number becomes huge when widened; the lookup refuses both and the name is empty.
    return name.starts_with('/') ? read_string_table_entry(parse_int32(name.substr(1)).value_or(0)) : name;
}

std::string_view TPECoffObjInput::symbol_name(std::string_view record) const
{
    // Four zero bytes at the start mean that the name is in the string table.
    return get_32(record, 0) == 0 ? read_string_table_entry(get_32(record, CoffSymbol::long_name))
                                  : zero_terminated(record.substr(0, coff_name_size));
}

bool TPECoffObjInput::read_section_headers(std::string_view header)
{
    // An optional header may stand between the file's header and those of the sections, and is
    // skipped by its stated size.
    const std::optional<std::string_view> headers =
        reader.read_bytes(CoffHeader::size + get_16(header, CoffHeader::optional_header_size),
                          get_16(header, CoffHeader::section_count) * CoffSection::size);
    if (!headers)
        return false;

    for (size_t position = 0; position < headers->size(); position += CoffSection::size) {
        const std::string_view record = headers->substr(position, CoffSection::size);
        std::string name(section_name(record));
        const uint32_t size = get_32(record, CoffSection::raw_size);
        // An empty name also stands for a reference to the string table that led nowhere.
        if (name.empty() || size > INT32_MAX)
            return false;

        const uint32_t characteristics = get_32(record, CoffSection::characteristics);
        tobjsectionoptions options = pe_characteristics_to_options(characteristics);
        options.set(sopt_keep, is_always_linked(name));
        // The pieces of an import table are put in order by the names of the objects that they come from.
        if (name.starts_with(".idata"))
            name += "." + objdata.name;

        TObjSection& section = objdata.add_section(name, pe_characteristics_to_alignment(characteristics), options);
        // The size is set even if the section has no data in the file, because the offsets of
        // symbols are checked against it.
        section.size = size;
        // Fields in the file may already count this address, so target_address subtracts it again.
        section.input_address = get_32(record, CoffSection::address);
        sections.push_back({&section, record});
    }
    return true;
}

bool TPECoffObjInput::read_symbols()
{
    // There is a slot for every record, auxiliary ones included, so that the index in a relocation
    // can be used as it is.
    symbols.resize(symbol_records.size() / CoffSymbol::size);
    for (size_t index = 0; index < symbols.size();) {
        const std::string_view record = symbol_records.substr(index * CoffSymbol::size, CoffSymbol::size);
        if (!read_symbol(record, symbols[index]))
            return false;
        // Auxiliary records are stepped over and their slots stay null: a symbol at 4 with two of
        // them is followed by the one at 7. The cast keeps a count above 127 from turning negative
        // and moving the loop backwards.
        index += 1 + static_cast<uint8_t>(record[CoffSymbol::auxiliary_count]);
    }
    return true;
}

bool TPECoffObjInput::read_symbol(std::string_view record, TObjSymbol*& symbol)
{
    const auto storage_class = static_cast<uint8_t>(record[CoffSymbol::storage_class]);
    const uint16_t number = get_16(record, CoffSymbol::section);
    switch (storage_class) {
    case class_external: break;
    case class_function:
    // These describe the source and make no symbol. The slot stays null, and a relocation that
    // names it is refused.
    case class_file: return true;
    case class_static:
    case class_label:
        // The number was read as unsigned, so it is made signed again for comparison with the
        // special value.
        if (static_cast<int16_t>(number) == coff_absolute)
            return true;
        break;
    case class_section:
        if (number == coff_undefined)
            return fail("Failed reading coff file, illegal section");
        break;
    default: return fail("Failed reading coff file, illegal storage class " + std::to_string(storage_class));
    }

    const std::string_view name = symbol_name(record);
    if (name.empty())
        return fail("Failed reading coff file, symbol without a name");
    symbol = &objdata.add_symbol(name);
    symbol->symbol_type = st_function;
    const uint32_t value = get_32(record, CoffSymbol::value);
    // An undefined symbol's value is not an offset but a size: 0 means that it is defined
    // elsewhere, while 16 asks for a common variable of 16 bytes.
    if (storage_class == class_external && number == coff_undefined) {
        symbol->bind = value == 0 ? sb_external : sb_common;
        symbol->size = value;
        return true;
    }

    // Numbers start at 1, hence the subtraction below. An external symbol without a section has
    // already returned above.
    if (number == coff_undefined || number > sections.size())
        return fail("Failed reading coff file, invalid section index");
    TObjSection& section = *sections[number - 1].section;
    // A label may stand at the very end of its section, but not beyond it.
    if (value > section.size)
        return fail("Failed reading coff file, symbol outside its section");
    symbol->bind = storage_class == class_external ? sb_global : sb_local;
    symbol->objsection = &section;
    symbol->offset = value;
    // Local symbols are not listed among those that the section defines.
    if (symbol->bind == sb_global)
        symbol->objsection->symbol_defines.push_back(symbol);
    return true;
}

bool TPECoffObjInput::read_section_contents(TObjSection& section, std::string_view header)
{
    // Debug data that will not be kept is dropped here with its relocations. The size may become 0
    // only now, after the symbols have been checked against the real one.
    if (section.options.has(sopt_debug) && active_settings.has(gs_strip) &&
        !active_settings.has(gs_separate_debug_file)) {
        section.size = 0;
        return true;
    }
    if (section.has_data() && section.size > 0) {
        const auto data = reader.read_bytes(get_32(header, CoffSection::raw_data), section.size);
        if (!data) {
            emit_message_text(lvl_error, "Error reading coff file, can't read object data");
            return false;
        }
        // This must come before the relocations, whose offsets are checked against the data that
        // was read.
        section.data = *data;
    }
    return read_relocations(section, header);
}

bool TPECoffObjInput::read_relocations(TObjSection& section, std::string_view header)
{
    const uint64_t start = get_32(header, CoffSection::relocations);
    // The header's field has 16 bits, but a count from the first record may need 32.
    uint64_t count = get_16(header, CoffSection::relocation_count);
    if (count == 0)
        return true;
    // The field must be full and the flag set as well. Without the flag, a full field is simply
    // the number of relocations.
    const bool first_holds_count = count == coff_overflowed_count &&
                                   (get_32(header, CoffSection::characteristics) & section_many_relocations) != 0;
    if (const auto first = reader.read_bytes(start, CoffRelocation::size); first && first_holds_count)
        count = get_32(*first, CoffRelocation::offset);
    const std::optional<std::string_view> records = reader.read_bytes(start, count * CoffRelocation::size);
    if (!records)
        return fail("Error reading coff file");

    // Memory is reserved only after the records have been found in the file, so a false count
    // cannot ask for more than the file justifies.
    section.relocations.reserve(count);
    // The count in the first record includes that record, which is no relocation itself.
    for (uint64_t index = first_holds_count ? 1 : 0; index < count; ++index) {
        const std::string_view record = records->substr(index * CoffRelocation::size);
        const uint16_t type_number = get_16(record, CoffRelocation::type);
        const std::optional<treloctype> type = coff_relocation_type(type_number);
        const uint32_t symbol_index = get_32(record, CoffRelocation::symbol);
        const uint32_t offset = get_32(record, CoffRelocation::offset);
        if (!type)
            return fail("Failed reading coff file, illegal reloctype $" + hex_string(type_number, 4));
        if (symbol_index >= symbols.size() || !symbols[symbol_index])
            return fail("Failed reading coff file, can't resolve symbol of relocation");
        // The field is four bytes wide, and the sum is made in 64 bits so that an offset near 2^32
        // does not wrap. Type 0 changes nothing, so its offset does not matter.
        if (*type != rt_none && offset + uint64_t{4} > section.data.size())
            return fail("Failed reading coff file, relocation outside its section");
        section.relocations.push_back({.data_offset = offset, .type = *type, .symbol = symbols[symbol_index]});
    }
    return true;
}

} // namespace

std::unique_ptr<TObjData> read_coff_object(const tobjectreader& reader)
{
    auto objdata = std::make_unique<TPECoffObjData>(reader.file_name);
    // On failure the half-filled object is destroyed here, and the caller never sees it.
    return TPECoffObjInput(reader, *objdata).read_obj_data() ? std::move(objdata) : nullptr;
}
