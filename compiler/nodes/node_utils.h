// Services for the code that the compiler writes itself: loads of hidden parameters, the care of managed variables,
// procedure variables as calls and calls as values, and estimates of what an expression costs.
#pragma once

#include "nodes/node.h"

class tparavarsym;
class tsym;

// Whether a procedure variable is called wherever it stands, or only in the dialects that call it without parentheses.
enum ProcvarCall : uint8_t { call_procvar_always, call_procvar_in_tp_dialect };

// Turns a procedure variable into a call of it.
bool call_procvar_if_needed(NodePtr& node, ProcvarCall when);
// Turns a call back into the routine or procedure variable that it calls.
void procvar_call_to_load(NodePtr& node);
// Whether the dialect lets a routine's bare name stand for its address.
bool in_procvar_mode();

// "self", "result" or "vmt" of the current routine or of one that encloses it.
tsym* find_hidden_symbol(std::string_view name);
tsym* find_high_parameter(const tparavarsym& parameter);

// These are type-checked. A missing symbol is reported and gives an error node, or null for the high value.
NodePtr load_high_value_node(const tparavarsym& parameter);
NodePtr make_self_load_node();
NodePtr load_self_pointer_node();
NodePtr make_result_load_node();
NodePtr load_vmt_node();
bool is_self_parameter_load(NodeView node);

// Unchecked internal conversions, as helper arguments mostly need them.
NodePtr retyped(NodePtr value, tdef* def);
NodePtr as_untyped_pointer(NodePtr value);
NodePtr untyped_address_of(NodePtr place);

// What `fail` does in a constructor: frees the instance, sets Self to nil and leaves.
NodePtr build_fail_statement_code();
NodePtr build_initialize_node(NodePtr variable);
NodePtr build_finalize_node(NodePtr variable);

constexpr int max_node_complexity = 255; // also the answer for whatever the estimate does not know
int estimate_node_complexity(NodeView tree);
// The same as comparing both estimates, but it walks `tree` only as far as it takes to pass the other.
bool is_more_complex(NodeView tree, NodeView other);
// The count itself; count_fpu_registers_needed keeps it in the node, as code generation asks at every operator.
int fpu_registers_needed(const tnode& node);
inline int count_fpu_registers_needed(NodeView node)
{
    if (!node.get())
        return 0;
    if (node->counted_fpu_registers == tnode::fpu_registers_not_counted)
        node->counted_fpu_registers = fpu_registers_needed(*node);
    return node->counted_fpu_registers;
}
