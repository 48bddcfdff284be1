// Assignments. The first pass has turned those of short strings, variants and managed records into calls; what is
// left is a copy of bits, with a change of reference counts for strings, interfaces and dynamic arrays.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/register_variables.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/temp_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/symbol.h"

namespace {

// Nothing but its own loads may know the address. Access from a nested routine counts as taking it.
bool may_change_frame_slot(const tnode& variable)
{
    if (variable.result_def->needs_init_table())
        return false;
    if (variable.kind == temprefn)
        return !as<ttemprefnode>(variable).temp->flags.has(ti_address_taken);
    return !as<tabstractvarsym>(as<tloadnode>(variable).symbol)->address_taken;
}

// Instead of copying a temporary into a variable, lets the temporary be the variable from here on.
bool substitute_assignment_temp(TAsmList& list, tnode& destination, const tmemoryref& source)
{
    if (!active_settings.has(opt_level2) || !in_straight_line_code() ||
        temp_manager->get_temp_kind(source) != tp_normal)
        return false;
    tvaluelocation* variable = variable_location_of(destination);
    if (!variable || variable->loc != LOC_REF || destination.location.loc != LOC_REF ||
        variable->reference != destination.location.reference || !may_change_frame_slot(destination))
        return false;

    const ttempkind kind = temp_manager->get_temp_kind(variable->reference);
    if ((kind != tp_normal && kind != tp_persistent) || variable->reference.offset == source.offset ||
        temp_manager->get_temp_size(variable->reference) != temp_manager->get_temp_size(source) ||
        temp_manager->is_typed_temp(source))
        return false;

    temp_manager->unget_temp(list, variable->reference);
    temp_manager->change_temp_kind(source, kind);
    variable->reference = copy_reference_aligned(source, 0);
    return true;
}

class tcgassignmentnode : public tassignmentnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        if (left->result_def->needs_init_table())
            assign_counted_reference(code_list());
        else if (is_shortstring_def(left->result_def) && right->kind == stringconstn)
            clear_shortstring(code_list());
        else if (!generate_both_sides())
            return;
        else if (is_shortstring_def(left->result_def) && is_char_def(right->result_def))
            assign_char_to_shortstring(code_list());
        else
            assign_bits(code_list());
    }

    // The more complex side goes first, so that less has to be kept while it runs.
    bool generate_both_sides()
    {
        const bool is_condition = right->expected_location == LOC_JUMP || right->expected_location == LOC_FLAGS;
        if (!is_condition && is_more_complex(right, left)) {
            generate_value(right);
            generate_destination(left);
        } else {
            generate_destination(left);
            // The destination's place has been taken down, so the source must not move the variable.
            ConditionalCode pinned;
            generate_value(right);
        }
        return !codegen_error_flag;
    }

    void assign_bits(TAsmList& list)
    {
        if (in_memory(right->location) && substitute_assignment_temp(list, *left, right->location.reference))
            return;
        rename_register_var(list, left, value_overwritten);
        rename_register_var(list, right, value_copied);
        move_value(list, right->result_def, right->location, left->location);
        temp_manager->free_location_temp(list, right->location);
    }

    // The destination may own the source or be the source, so the new value is counted and fetched before the old
    // one is let go.
    void assign_counted_reference(TAsmList& list)
    {
        generate_value(right);
        if (codegen_error_flag)
            return;
        tvaluelocation& value = right->location;
        if (right->result_def->needs_init_table() && !is_constant_node(right)) {
            force_location_into_memory(list, value);
            code_generator->increment_managed_ref_count(list, right->result_def, value.reference);
            force_location_into_register(list, value, sz_32, register_writable);
        }

        generate_destination(left);
        if (codegen_error_flag)
            return;
        tvaluelocation old_value = left->location;
        force_location_into_memory(list, old_value);
        code_generator->decrement_managed_ref_count(list, left->result_def, old_value.reference);
        if (!in_memory(left->location))
            temp_manager->free_location_temp(list, old_value);
        move_value(list, left->result_def, value, left->location);
    }

    void clear_shortstring(TAsmList& list)
    {
        generate_node_code(left);
        if (!codegen_error_flag)
            code_generator->store_const_to_ref(list, sz_8, 0, left->location.reference);
    }

    // Two byte stores, since a short string may lie at an odd address.
    void assign_char_to_shortstring(TAsmList& list)
    {
        const tmemoryref& string = left->location.reference;
        force_location_into_register(list, right->location, sz_8, register_read_only);
        code_generator->store_const_to_ref(list, sz_8, 1, string);
        code_generator->store_reg_to_ref(list, sz_8, sz_8, right->location.reg, offset_by(string, 1));
    }
};

} // namespace

void register_assignment_nodes()
{
    register_node_class<tassignmentnode, tcgassignmentnode>();
}
