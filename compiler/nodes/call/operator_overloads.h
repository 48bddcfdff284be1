// Overloaded operators. An overload is only looked for, and may only be declared, where no built-in operator
// applies; the same rules decide both.
#pragma once

#include "base/token_kind.h"
#include "nodes/node.h"

class tprocdef;

std::string_view operator_text_for_node(tnodekind kind);

// The comparisons, and + and - while enumeration arithmetic is allowed.
bool is_comparison_kind(tnodekind kind);

// Also hides trailing RANGECHECK and OVERFLOWCHECK parameters.
bool is_operator_declaration_allowed(tprocdef& routine, ttokenkind token);

// Null if no overload can apply and the built-in rules go on. Otherwise the replacement of the node, whose operands
// have been taken: a call, or an empty statement after an error.
NodePtr try_unary_operator_overload(tunarynode& node);
NodePtr try_binary_operator_overload(tbinarynode& node);
