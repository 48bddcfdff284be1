/*
 * Runs the generate_code methods of a tree and looks after the state they share: the error flag,
 * the current position and switches, and the routine's current true and false labels.
 * generate_code_of_tree starts at the root, and nodes come back here for their operands through
 * generate_node_code, generate_value or generate_condition. The error flag is kept apart for each
 * node and then merged with what was set before, so a failure below reaches the root.
 */
#include "codegen/node_codegen.h"

#include "base/messages.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/nodes/arithmetic.h"
#include "codegen/nodes/call.h"
#include "codegen/nodes/case_statement.h"
#include "codegen/nodes/registration.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

#include <optional>

bool generate_code_of_tree(NodePtr& tree)
{
    if (!code_list().is_asm_list_empty())
        report_internal_error(200405201);
    codegen_error_flag = false;
    if (!tree->flags.has(na_error))
        generate_node_code(tree);
    return codegen_error_flag;
}

void generate_node_code(tnode& node)
{
    if (node.flags.has(na_error)) {
        codegen_error_flag = true;
        return;
    }
    scoped_value position(active_file_position, node.position);
    // The node's own switches decide, for instance, whether its arithmetic is checked for
    // overflow, so this can differ between nodes of one routine.
    scoped_value switches(active_settings.local_switches, node.local_switches);
    // Cleared so that only an error from this node or from below it marks the node. The earlier
    // value is merged back afterwards: when the left operand has failed, the right one is not
    // marked for it, yet the parent still sees the failure.
    const bool earlier_error = std::exchange(codegen_error_flag, false);
    node.generate_code();
    if (codegen_error_flag)
        node.flags.add(na_error);
    codegen_error_flag |= earlier_error;
}

void generate_node_code(const NodePtr& node)
{
    if (!node)
        report_internal_error(200208221);
    generate_node_code(*node);
}

// Any boolean gets labels of its own, whatever the first pass expects of it: jumping to the enclosing ones by
// mistake would be wrong code.
void generate_value(const NodePtr& node)
{
    // A LOC_JUMP location does not name the labels that it jumps to, so the new ones must stay
    // current until the value has been forced into a register below.
    std::optional<BooleanLabels> labels;
    if (node->expected_location == LOC_JUMP || (is_boolean_def(node->result_def) && !node->is(loadn, ordconstn)))
        labels.emplace();
    generate_node_code(node);
    if (in_flags_or_jumps(node->location))
        force_location_into_register(code_list(), node->location, get_def_value_size(node->result_def),
                                     register_writable);
}

void generate_condition(const NodePtr& node, TAsmLabel* true_label, TAsmLabel* false_label)
{
    // Has to come before the node is generated, because a lazy "and" or "or" reads the current
    // labels and jumps to them directly.
    BooleanLabels labels(true_label, false_label);
    generate_node_code(node);
    boolean_to_jumps(code_list(), *node);
}

bool in_straight_line_code()
{
    return !flow_control_flags.has_any({fc_conditional, fc_goto}) && !active_procedure_info->exit_generated;
}

BooleanLabels::BooleanLabels()
    : on_true(active_procedure_info->true_label, new_jump_label()),
      on_false(active_procedure_info->false_label, new_jump_label())
{
}

BooleanLabels::BooleanLabels(TAsmLabel* true_label, TAsmLabel* false_label)
    : on_true(active_procedure_info->true_label, true_label), on_false(active_procedure_info->false_label, false_label)
{
}

// The operators, conversions and intrinsics that need the back end are registered by it.
void register_codegen_components()
{
    register_statement_nodes();
    register_load_nodes();
    register_assignment_nodes();
    register_array_constructor_nodes();
    register_flow_nodes();
    register_exception_nodes();
    register_as_node();
    register_memory_nodes();
    register_index_node();
    register_constant_nodes();
    register_set_nodes();
    register_string_append_node();
    // This class and tcgshlshrnode are complete and can be registered here. tcgaddnode and
    // tcgnotnode have pure virtual methods, so only a subclass from the back end can be created.
    register_node_class<tunaryminusnode, tcgunaryminusnode>();
    register_node_class<tshlshrnode, tcgshlshrnode>();
    register_node_class<tcasenode, tcgcasenode>();
    register_node_class<tcallnode, tcgcallnode>();
    register_node_class<tcallparanode, tcgcallparanode>();
}
