// The expression parser: recursive descent over four precedence levels, with one token of look-ahead.
//
// It never returns null. What cannot be built becomes an error node, and a missing token is fatal.
#pragma once

#include "base/token_kind.h"
#include "nodes/node.h"
#include "symbols/constint.h"

#include <string>

class TSymtable;
class tprocvardef;
class tpropaccesslist;

// The flags below hold while an expression is read. A nested compilation clears them for itself and saves none:
// a unit is loaded between declarations, where no expression is being read.

// Whether the expression being read is needed for its value. It decides whether a function's name means its result
// or a call, and whether New is the function or the statement.
inline bool reading_value = false;
inline bool in_argument_list = false;
// "name := value" may stand as an argument of a dispatch call; the factor that reads the name sets the second flag.
inline bool named_arguments_allowed = false;
inline bool last_argument_named = false;
// The type of the procedure variable being assigned, while its value is read. It selects among overloads.
inline tprocvardef* assignment_target_procvar = nullptr;

/// Whether "=" compares, or ends the expression, as it must after a subrange bound in a typed constant's type.
enum EqualSign : uint8_t { equal_compares, equal_ends_expression };

// An expression whose value is used, type-checked.
NodePtr parse_comparison_expression(EqualSign equal_sign = equal_compares);

// The same, or a range a..b, or an assignment.
NodePtr parse_expression();

/// Whether an operand is read for its value, or as the operand of "@", where a routine's name means the routine and
/// not a call of it.
enum FactorPurpose : uint8_t { factor_for_value, factor_for_address };

// One operand with its postfix operators, type-checked.
NodePtr parse_factor(FactorPurpose purpose);

// After an error these give 0 and the empty text.
tconstint parse_constant_integer();
std::string parse_constant_string();

// "string" with an optional length.
tdef* parse_string_type();

/// What an argument may be besides a value: one of Write and Str may carry field widths, "x:10:2"; one of a call
/// through a dispatch interface may be named, "name := value", or left out.
enum ArgumentFormat : uint8_t { arguments_plain, arguments_with_widths, arguments_of_dispatch_call };

// Reads up to end_token, which stays current. The chain has the last argument at its head; null when there is none.
NodePtr parse_argument_list(ArgumentFormat format, ttokenkind end_token);

// An access path is how a property or an absolute variable remembers a place like a.b[3].c.
// The first builds its nodes on top of `node`, which may be null; the second goes the other way.
void build_access_path_nodes(NodePtr& node, TSymtable* table, const tpropaccesslist& path);
tpropaccesslist make_access_list(const tnode& expression);
