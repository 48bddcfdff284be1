// Code pages say which character an 8-bit code of the source text stands for. Six are built in; -Fm loads more.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// What the source code page is called when the source is in UTF-8, for which there is no map.
inline constexpr std::string_view utf8_code_page = "utf8";

/// The value of undefined codes and of the lead bytes of double-byte sequences.
inline constexpr char16_t unmapped_character = 0xFFFF;

struct tcodepagemap {
    std::string name;
    std::u16string map; ///< Indexed by code.
};

/// Reads a mapping table in the Unicode Consortium's format; nothing when it cannot be opened or is malformed.
std::optional<tcodepagemap> load_code_page_map(std::string_view name, const std::string& file_name);
void register_code_page_map(tcodepagemap map);
void register_builtin_code_pages();

/// By its exact name; the newest wins.
const tcodepagemap* find_code_page(std::string_view name);
/// Whether there is a map under the name in lower case.
bool is_code_page_loaded(std::string_view name);
/// 0 for a code beyond the map's last.
char16_t get_unicode(unsigned code, const tcodepagemap& map);
