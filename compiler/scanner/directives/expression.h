// The expressions of {$IF} and {$SETC}. They have comparisons and logic but no arithmetic, and their values are texts:
// a boolean is "0" or "1", and the set [1, 2] is ",1,2,".
#pragma once

#include "base/enum_set.h"

#include <cstdint>
#include <string>
#include <string_view>

class tscannerfile;

enum ConstantTypeFlag : uint8_t { cte_boolean, cte_integer, cte_string, cte_set };
// A value can have several types: 0 and 1 are integers as well as booleans.
using tctetype = enum_set<ConstantTypeFlag>;

struct PreprocessorValue {
    std::string text;
    tctetype type;

    bool is_nonzero_integer() const;
};

PreprocessorValue evaluate_preproc_expression(tscannerfile& scanner);

// An error unless the value has one of the wanted types; `place` names the construct that wants it.
void require_preproc_type(const PreprocessorValue& value, tctetype wanted, std::string_view place);
