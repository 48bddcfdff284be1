// The value of an integer as the source spells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Leading blanks, a sign and one of the prefixes $, & and % are optional. A decimal number must fit in an Int64; the
// others may use all 64 bits, which then count as signed. Nothing for any other text.
std::optional<int64_t> parse_pascal_integer(std::string_view text);
