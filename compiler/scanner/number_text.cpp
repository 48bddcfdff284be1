// Converts the digits of an integer literal.
#include "scanner/number_text.h"

#include "scanner/characters.h"

#include <charconv>
#include <limits>

std::optional<int64_t> parse_pascal_integer(std::string_view text)
{
    while (text.starts_with(' ') || text.starts_with('\t'))
        text.remove_prefix(1);
    const bool is_negative = text.starts_with('-');
    if (is_negative || text.starts_with('+'))
        text.remove_prefix(1);
    const int base = text.empty() ? 10 : number_base(text[0]);
    if (base != 10)
        text.remove_prefix(1);

    uint64_t magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    const uint64_t decimal_limit = uint64_t{std::numeric_limits<int64_t>::max()} + (is_negative ? 1 : 0);
    // A lone prefix such as $ leaves no digits and a second sign is no digit for an unsigned
    // number, so from_chars fails on both; stop falls short of end when anything trails the
    // digits.
    if (error != std::errc() || stop != end || (base == 10 && magnitude > decimal_limit))
        return std::nullopt;
    // Negating the unsigned value cannot overflow: -9223372036854775808 has the magnitude 2^63 and
    // wraps to the lowest Int64.
    return static_cast<int64_t>(is_negative ? 0 - magnitude : magnitude);
}
