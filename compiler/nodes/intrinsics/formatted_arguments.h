// The arguments of Write, Read, Str and Val, in source order and with ":width:decimals" attached to their value.
#pragma once

#include "nodes/node.h"

#include <vector>

struct FormattedArgument {
    NodePtr value;
    NodePtr width;
    NodePtr decimals;

    // Reals and Currency.
    bool takes_decimals() const;
    // Reports decimals on any other type.
    bool check_decimals() const;
    // Tells the helper which of the two were left out.
    void complete_format(int32_t missing_width);
    // For a real: which one it is, since the helpers receive all as Double.
    NodePtr make_float_kind() const;
};

std::vector<FormattedArgument> take_formatted_arguments(NodePtr chain);

// The names that helpers have for the integer types, with everything below 64 bits widened to 32; empty for others.
std::string_view integer_helper_suffix(const tdef* def);
bool is_any_char_array(const tdef* def);
