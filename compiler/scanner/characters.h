// The character classes of the source text. They are ASCII's, whatever the host's locale.
#pragma once

#include "base/text/text.h"

constexpr bool is_line_end(unsigned char c)
{
    return c == '\n' || c == '\r';
}

constexpr bool starts_identifier(unsigned char c)
{
    return (upcase_char(c) >= 'A' && upcase_char(c) <= 'Z') || c == '_';
}

constexpr bool continues_identifier(unsigned char c)
{
    return starts_identifier(c) || is_decimal_digit(c);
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
