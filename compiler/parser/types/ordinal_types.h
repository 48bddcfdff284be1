// Enumerations, subranges and the indexes of arrays.
#pragma once

#include <cstdint>

class tdef;

tdef* parse_enumeration_type();

// A type's name cannot be told from a lower bound by its first token, so both are read as an expression.
tdef* parse_subrange_or_type_expression();

struct ArrayIndex {
    tdef* type;
    int32_t low = 0;
    int32_t high = 0;
};
ArrayIndex parse_array_index();
