// Generates code for a tree. Each node appends to the current code list and says in its location where its value
// is; its parent then brings the value into the form it needs with the functions of location_utils.h.
#pragma once

#include "asm/asm_data.h"
#include "nodes/node.h"

// For a routine's body, into an empty code list. True when an error has been reported on the way.
bool generate_code_of_tree(NodePtr& tree);

// Runs the node's generate_code with its position and switches current, and marks the node if that fails.
void generate_node_code(tnode& node);
void generate_node_code(const NodePtr& node);

// The same for a value that must outlast further code: a boolean that comes as flags or jumps is put in a register.
void generate_value(const NodePtr& node);

// Jumps to one label or the other.
void generate_condition(const NodePtr& node, TAsmLabel* true_label, TAsmLabel* false_label);

inline TAsmList& code_list()
{
    return active_asm_data->current_code_list;
}

inline TAsmLabel* new_jump_label()
{
    return active_asm_data->get_jump_label();
}

// Replaces the generic node classes by ones that generate code. The back end's own are registered afterwards.
void register_codegen_components();
