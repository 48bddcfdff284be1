// The character classes of the source text. They are ASCII's, whatever the host's locale.
#pragma once

#include "base/text/text.h"

#include <array>
#include <cstddef>

constexpr bool is_line_end(unsigned char c)
{
    return c == '\n' || c == '\r';
}

constexpr bool starts_identifier(unsigned char c)
{
    return (upcase_char(c) >= 'A' && upcase_char(c) <= 'Z') || c == '_';
}

// A table, as the scanner asks this of every character of every word.
inline constexpr auto identifier_characters = [] {
    std::array<bool, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = starts_identifier(static_cast<unsigned char>(c)) || is_decimal_digit(static_cast<char>(c));
    return table;
}();

constexpr bool continues_identifier(unsigned char c)
{
    return identifier_characters[c];
}

// The value of a digit of any base up to 16, and 16 for other characters.
constexpr int digit_value(unsigned char c)
{
    if (is_decimal_digit(c))
        return c - '0';
    const char letter = upcase_char(c);
    return letter >= 'A' && letter <= 'F' ? letter - 'A' + 10 : 16;
}

// The base that a number's first character announces.
constexpr int number_base(unsigned char first)
{
    switch (first) {
    case '$': return 16;
    case '&': return 8;
    case '%': return 2;
    default: return 10;
    }
}
