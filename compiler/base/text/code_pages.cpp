// The list of code pages, and the reader of mapping files, whose lines look like these:
//
//     0x80    0x20AC  #EURO SIGN
//     0x81            #UNDEFINED
#include "base/text/code_pages.h"

#include "base/host/file.h"
#include "base/settings.h"
#include "base/text/text.h"

#include <charconv>
#include <list>

namespace {

// Reads mapping files into tables from character code to UTF-16 unit and keeps the registered
// tables in a list. Loading only returns a table; lookups find it once it has gone through
// `register_code_page_map`. Names are cut to the same maximum length on loading and on lookup, so
// that long ones still match.
std::list<tcodepagemap> code_page_maps; ///< The newest first.

/// Cuts "0x" and its digits off the line.
std::optional<uint32_t> take_hex_number(std::string_view& line)
{
    if (!line.starts_with("0x"))
        return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(line.data() + 2, line.data() + line.size(), value, 16);
    // Fails on "0x" without a digit and on a number that exceeds 32 bits.
    if (error != std::errc())
        return std::nullopt;
    line.remove_prefix(end - line.data());
    return value;
}

/// False when a number is malformed.
bool read_mapping_line(std::string_view line, std::u16string& map)
{
    const std::optional<uint32_t> code = take_hex_number(line);
    if (!code)
        return false;
    // After the code, "0" begins the Unicode value and "#" a comment that marks the code as
    // unmapped. A line with neither is accepted and adds nothing.
    const size_t value_start = line.find_first_of("#0");
    if (value_start == std::string_view::npos)
        return true;
    line.remove_prefix(value_start);
    const std::optional<uint32_t> unicode =
        line.starts_with('#') ? uint32_t{unmapped_character} : take_hex_number(line);
    if (!unicode)
        return false;

    if (*code <= UINT16_MAX) {
        // Codes may come in any order, and gaps are filled with 0: a first code of 0x80 makes 129
        // entries.
        if (*code >= map.size())
            map.resize(*code + 1);
        map[*code] = static_cast<char16_t>(*unicode);
    }
    return true;
}

} // namespace

std::optional<tcodepagemap> load_code_page_map(std::string_view name, const std::string& file_name)
{
    const std::optional<std::string> contents = read_whole_file(file_name);
    if (!contents)
        return std::nullopt;
    tcodepagemap page{std::string(name.substr(0, CodePageName::max_length)), {}};
    for (std::string_view line : split_lines(*contents))
        if (line.starts_with("0x") && !read_mapping_line(line, page.map))
            return std::nullopt;
    return page;
}

void register_code_page_map(tcodepagemap map)
{
    // A later map hides an earlier one of the same name. List nodes stay put, so pointers from
    // `find_code_page` survive further registrations.
    code_page_maps.push_front(std::move(map));
}

const tcodepagemap* find_code_page(std::string_view name)
{
    for (const tcodepagemap& page : code_page_maps)
        if (page.name == name.substr(0, CodePageName::max_length))
            return &page;
    return nullptr;
}

bool is_code_page_loaded(std::string_view name)
{
    return find_code_page(lower_shortstring(name)) != nullptr;
}

char16_t get_unicode(unsigned code, const tcodepagemap& map)
{
    return code < map.map.size() ? map.map[code] : 0;
}
