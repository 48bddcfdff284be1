// Building the two stab sections, and reading the directives from which the internal assembler fills them.
#include "asm/object/stab_table.h"

#include "asm/object/little_endian.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"

#include <algorithm>
#include <charconv>

namespace {

// The first eight bytes of a record. The four-byte value that completes it is written separately,
// since in an entry it may need a relocation.
std::string encode_without_value(const StabEntry& entry)
{
    return number_bytes(entry.string_offset, 4) + number_bytes(entry.type, 1) + number_bytes(entry.other, 1) +
           number_bytes(entry.description, 2);
}

// A number modulo 2^32, plus the address of the symbol if there is one.
struct StabValue {
    uint32_t number = 0;
    TObjSymbol* symbol = nullptr;
};

// The text is the compiler's own, so every fault in it is an internal error.
class StabReader {
public:
    explicit StabReader(std::string_view text) : rest(text) {}

    bool accept(char c)
    {
        // Blanks are consumed even when the character does not follow.
        skip_blanks();
        const bool found = rest.starts_with(c);
        rest.remove_prefix(found ? 1 : 0);
        return found;
    }

    void expect_comma(int64_t error)
    {
        if (!accept(','))
            report_internal_error(error);
    }

    uint32_t read_number(int64_t error)
    {
        skip_blanks();
        uint32_t number = 0;
        const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (status != std::errc())
            report_internal_error(error);
        rest.remove_prefix(end - rest.data());
        return number;
    }

    std::string read_rest_of_string();
    StabValue read_value(TObjData& objdata);

private:
    // With nothing but blanks left, the search gives npos, which min turns into the whole length,
    // so rest becomes empty.
    void skip_blanks() { rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size())); }
    char read_escaped_character();
    std::string_view read_name();

    std::string_view rest;
};

// Expects the opening quote to be consumed already, and takes the closing one too. A string
// without a closing quote runs to the end of the text, and a backslash as the last character
// stands for itself.
std::string StabReader::read_rest_of_string()
{
    std::string text;
    while (!rest.empty()) {
        const char c = rest.front();
        rest.remove_prefix(1);
        if (c == '"')
            break;
        text += c == '\\' && !rest.empty() ? read_escaped_character() : c;
    }
    return text;
}

char StabReader::read_escaped_character()
{
    // Up to three octal digits form one character: \101 gives 65, and in \1018 the 8 is left as
    // ordinary text.
    const std::string_view digits = rest.substr(0, 3);
    unsigned code = 0;
    if (const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), code, 8).ptr;
        end != digits.data()) {
        rest.remove_prefix(end - digits.data());
        return static_cast<char>(code);
    }
    // No octal digit follows, so one character is taken: n and r become line feed and carriage
    // return, and others, such as a quote or backslash, stand for themselves.
    rest.remove_prefix(1);
    return digits[0] == 'n' ? '\n' : digits[0] == 'r' ? '\r' : digits[0];
}

std::string_view StabReader::read_name()
{
    const char first = upcase_char(rest.front());
    if ((first < 'A' || first > 'Z') && first != '_' && first != '.')
        report_internal_error(200509189);
    // A sign ends the name, so that in a-b the minus is left for read_value.
    const std::string_view name = rest.substr(0, rest.find_first_of(" \t+-"));
    rest.remove_prefix(name.size());
    return name;
}

// A sum of numbers and of either one symbol or the difference of two.
StabValue StabReader::read_value(TObjData& objdata)
{
    StabValue value;
    // Each turn takes one term with its optional sign, until the text is used up.
    for (int symbols = 0;;) {
        accept('+');
        const bool negative = accept('-');
        skip_blanks();
        if (rest.empty())
            return value;
        if (is_decimal_digit(rest.front())) {
            const uint32_t number = read_number(200702251);
            // Unsigned arithmetic wraps, so 10-3 adds 0xFFFFFFFD to 10 and gives 7.
            value.number += negative ? 0 - number : number;
            continue;
        }

        TObjSymbol& symbol = objdata.reference_obj_symbol(read_name());
        if (++symbols == 1) {
            value.symbol = &symbol;
            continue;
        }
        if (symbols > 2)
            report_internal_error(2007032201);
        if (!negative)
            report_internal_error(2007032203);
        // Within one section the base address cancels out, so the difference does not depend on
        // where the section is placed.
        if (symbol.objsection != value.symbol->objsection)
            report_internal_error(2005091810);
        // The difference becomes part of the number and the symbol is cleared, so no symbol
        // remains to relocate against. For a-b+4 with offsets 0x30 and 0x10 the number is 0x20
        // here and 0x24 after the last term.
        value = {.number = value.number + value.symbol->get_symbol_address() - symbol.get_symbol_address()};
    }
}

} // namespace

StabEntry StabEntry::decode(std::string_view bytes)
{
    return {.string_offset = get_32(bytes, 0),
            .type = static_cast<uint8_t>(bytes[4]),
            .other = static_cast<uint8_t>(bytes[5]),
            .description = get_16(bytes, 6),
            .value = get_32(bytes, value_offset)};
}

StabTable::StabTable(TObjData& objdata) : objdata(objdata)
{
    const scoped_value current(objdata.current_section);
    stab_section = &objdata.create_section(sk_stab);
    stabstr_section = &objdata.create_section(sk_stabstr);
    // Room for the header, which write_header fills in at the end.
    stab_section->write_section_zeros(StabEntry::size);
    // The zero byte at offset 0 serves as the empty string, which is why add_string returns 0 for
    // empty text. The first real string starts at offset 1.
    stabstr_section->write_section_zeros(1);
}

uint32_t StabTable::add_string(std::string_view text)
{
    if (text.empty())
        return 0;
    const uint32_t offset = stabstr_section->size;
    stabstr_section->write_section_bytes(text);
    stabstr_section->write_section_zeros(1);
    return offset;
}

void StabTable::add_entry(const StabEntry& entry, TObjSymbol* symbol)
{
    // write_reloc appends to the current section, so the stab section must be current for the
    // value to follow its first eight bytes.
    const scoped_value current(objdata.current_section, stab_section);
    stab_section->write_section_bytes(encode_without_value(entry));
    objdata.write_reloc(entry.value, 4, symbol, rt_absolute);
}

// Takes an optional quoted string, three numbers and an optional value. From "main",36,0,5,main+4
// come type 36, other 0, description 5, the number 4 and the symbol main.
void StabTable::parse_stab_directive(std::string_view text)
{
    StabReader reader(text);
    StabEntry entry;
    if (reader.accept('"')) {
        entry.string_offset = add_string(reader.read_rest_of_string());
        reader.expect_comma(200509181);
    }
    entry.type = static_cast<uint8_t>(reader.read_number(200509182));
    reader.expect_comma(200509183);
    entry.other = static_cast<uint8_t>(reader.read_number(200509184));
    reader.expect_comma(200509185);
    entry.description = static_cast<uint16_t>(reader.read_number(200509186));

    const StabValue value = reader.accept(',') ? reader.read_value(objdata) : StabValue();
    entry.value = value.number;
    add_entry(entry, value.symbol);
}

// Must run after the last entry and string, as it records their totals. The count leaves out the
// header itself: four records in the section give 3.
void StabTable::write_header()
{
    const auto count = static_cast<uint16_t>(stab_section->size / StabEntry::size - 1);
    const std::string header =
        encode_without_value({.string_offset = 1, .description = count}) + number_bytes(stabstr_section->size, 4);
    // Overwrites the reserved bytes with as many new ones, so the data's length still matches
    // size.
    stab_section->data.replace(0, header.size(), header);
}
