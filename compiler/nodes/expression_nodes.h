// Everything that expression trees are built from. Lowering and parsing draw on most node classes at once, so their
// source files include this header and not a dozen of the others.
#pragma once

#include "base/messages.h"
#include "nodes/array_constructor.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/convert/is_as.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/operators/add.h"
#include "nodes/operators/arithmetic.h"
#include "nodes/passes.h"
#include "nodes/set_nodes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"

// Type-checks operands whose values are used; false if one of them has failed.
template <class... Slots>
bool typecheck_as_read(Slots&... operands)
{
    (typecheck_node(operands), ...);
    (mark_read(operands), ...);
    return !codegen_error_flag;
}

// The value of a helper that takes the place for its result as the first parameter.
template <class... Values>
NodePtr call_into_temp(tdef* def, std::string_view helper, Values&&... values)
{
    BlockBuilder block;
    const Temp result = block.add_temp(def, temp_in_memory);
    block.add(helper_call(helper, temp_ref(result), std::forward<Values>(values)...));
    return block.finish_with_value(result);
}

// Gives a string literal, which is an array of Char until then, the string type that can hold it.
inline void convert_literal_to_string(NodePtr& literal)
{
    const bool is_long = as<tstringconstnode>(literal)->length() > max_shortstring_length;
    wrap_in_type_conversion(literal, is_long ? ansistring_def : shortstring_def);
}
