// Text utilities. Only the letters of ASCII have case, whatever the code page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr bool is_decimal_digit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr char upcase_char(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowcase_char(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// These serve texts of any length.
std::string upper_shortstring(std::string_view text);
std::string lower_shortstring(std::string_view text);
void upper_shortstring_in_place(std::string& text);

bool equal_nocase(std::string_view a, std::string_view b);
inline bool starts_with_nocase(std::string_view text, std::string_view start)
{
    return equal_nocase(text.substr(0, start.size()), start);
}
/// Negative, zero or positive as `a` sorts before, with or after `b`.
int compare_shortstrings_nocase(std::string_view a, std::string_view b);
/// -1, 0 or 1, by unsigned bytes; of two texts with a common start the shorter is the smaller.
int compare_byte_strings(std::string_view a, std::string_view b);

/// Without the leading and trailing `characters`.
std::string_view trim_characters(std::string_view text, std::string_view characters);
inline std::string trim_blanks(std::string_view text)
{
    return std::string(trim_characters(text, " \t"));
}
std::string make_spaces(int count);
std::string pad_with_spaces(std::string_view text, int width);

/// The pieces one after the other: `concat_text({"FPU", name})`.
std::string concat_text(std::initializer_list<std::string_view> pieces);
/// The pieces between the separators, empty ones too; they point into `text`.
std::vector<std::string_view> split_text(std::string_view text, char separator);
/// The lines of a text file, without their line ends.
std::vector<std::string_view> split_lines(std::string_view text);
/// Cuts the next item off `text`: what stands in quotes, or before the separator.
std::string get_next_token(std::string& text, char separator);
/// Takes the single quotes off a quoted text; false, and no change, for any other.
bool dequote_string(std::string& text);

/// Inserted text is not searched again.
void replace_all_nocase(std::string& text, std::string_view pattern, std::string_view replacement);

struct MacroText {
    std::string_view name; ///< With its "$".
    std::string_view value;
};
/// Replaces all the macros, in any case, in one pass, so that no value is taken for a macro.
std::string fill_template(std::string_view text, std::initializer_list<MacroText> macros);

/// "?" stands for one character and "*" for a run. There is no backtracking, and only a final "*" may be empty.
bool match_wildcard(std::string_view pattern, std::string_view name);

/// Puts a backslash before each of `characters`; line feed and carriage return become \n and \r.
std::string escape_chars_backslash(std::string_view text, std::string_view characters);
/// Writes each of `characters` as a backslash and its octal code.
std::string escape_chars_octal(std::string_view text, std::string_view characters);
/// A text that came from a file, fit for a message: control characters and bytes that are no part of a UTF-8
/// character are written as \x and two hexadecimal digits.
std::string printable_text(std::string_view text);
/// Double quotes for linker scripts and batch files. Not safe for sh: see `quote_for_shell`.
std::string quote_if_needed(std::string_view text);

/// 1234567 is "1.234.567".
std::string group_thousands(int64_t number);
/// Upper-case hexadecimal, padded with zeros to `min_digits`.
std::string hex_string(uint64_t number, int min_digits = 1);
bool is_hex_string(std::string_view text);
uint32_t hex_to_int(std::string_view text);
/// The whole text as a decimal number with an optional sign; nothing when it is malformed or does not fit.
std::optional<int32_t> parse_int32(std::string_view text);
