// Conversions between 8-bit and 16-bit characters.
#include "base/text/wide_string.h"

#include "base/settings.h"
#include "base/text/code_pages.h"
#include "base/text/text.h"

#include <algorithm>

int compare_wide_buffers(std::u16string_view a, std::u16string_view b)
{
    const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // Only when neither text has ended is there a pair to compare. Otherwise one begins the other,
    // or they are equal, and the lengths decide.
    if (in_a != a.end() && in_b != b.end())
        return *in_a - *in_b;
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool has_non_ascii_chars(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 127; });
}

char16_t ansi_char_to_wide(char c)
{
    // The conversion yields exactly one character for each byte, so there is always a front.
    return ansi_to_wide_buffer({&c, 1}).front();
}

twidecharbuffer ansi_to_wide_buffer(std::string_view text)
{
    const std::string_view page = active_settings.source_code_page;
    // Names are looked up exactly, hence the lower case. Without a map each byte keeps its value
    // as a character.
    const tcodepagemap* map = page == utf8_code_page ? nullptr : find_code_page(lower_shortstring(page));
    twidecharbuffer result;
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        result += map ? get_unicode(code, *map) : code;
    }
    return result;
}

std::string wide_buffer_to_ansi(std::u16string_view text)
{
    std::string result;
    for (char16_t c : text)
        result += wide_char_to_ansi(c);
    return result;
}
