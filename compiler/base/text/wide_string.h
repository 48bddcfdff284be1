// The characters of wide string constants, and their conversion from and to the source's 8-bit characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using twidecharbuffer = std::u16string;

/// The difference of the first characters that differ, or else of the lengths.
int compare_wide_buffers(std::u16string_view a, std::u16string_view b);
bool has_non_ascii_chars(std::u16string_view text);

// Through the active source code page. Under "utf8" bytes stay as they are: the scanner decodes sequences itself.
char16_t ansi_char_to_wide(char c);
twidecharbuffer ansi_to_wide_buffer(std::string_view text);

/// Everything beyond ASCII becomes "?".
constexpr char wide_char_to_ansi(char16_t c)
{
    return c < 128 ? static_cast<char>(c) : '?';
}
std::string wide_buffer_to_ansi(std::u16string_view text);
