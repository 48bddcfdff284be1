// The assignment. Code generation stores plain values and the reference-counted pointers; short strings, variants
// and structures with managed parts are copied by the run-time library.
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/target_info.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"

tassignmentnode* current_assignment_node = nullptr;

namespace {

bool is_managed_structure(const tdef* def)
{
    const bool is_structure = def->def_kind == dk_array || def->def_kind == dk_record || def->def_kind == dk_object;
    return is_structure && def->needs_init_table() && !is_implicit_pointer_object(def) && !is_dynamic_array(def);
}

bool is_empty_string_constant(const tnode& node)
{
    return node.kind == stringconstn && as<tstringconstnode>(node).length() == 0;
}

} // namespace

Owned<tassignmentnode> tassignmentnode::create(NodePtr destination, NodePtr source)
{
    destination->flag_as_write_target();
    if (source->kind == typeconvn)
        as<ttypeconvnode>(source)->pointer_to_signed = false;
    return new_node<tassignmentnode>(assignn, std::move(destination), std::move(source));
}

NodePtr tassignmentnode::typecheck()
{
    result_def = void_def;
    mark_indexed_write(*left);
    typecheck_present(left, right);
    mark_read(right);
    set_variable_state(left, vst_written);
    if (codegen_error_flag)
        return nullptr;

    tdef* const destination_def = left->result_def;
    if (destination_def->def_kind != dk_procvar)
        call_procvar_if_needed(right, call_procvar_in_tp_dialect);
    if (destination_def->def_kind == dk_formal || is_open_array(destination_def))
        emit_codegen_message(msg::assignment_to_formal_or_open_array);
    check_assignment_place(left);

    if (is_dynamic_array(destination_def) && right->kind == niln)
        return helper_call("vlt_dynarray_clear", as_untyped_pointer(take_destination()),
                           init_rtti_address(destination_def));
    if (is_shortstring_def(destination_def)) {
        convert_to_shortstring();
        return nullptr;
    }
    report_size_mismatch(position, right, destination_def);
    wrap_in_type_conversion(right, destination_def);
    if (right->result_def->def_kind == dk_procvar)
        check_procvar_assignment(right->result_def, destination_def);
    return nullptr;
}

// Characters and string variables need no conversion: there is a way to store each kind into a short string.
void tassignmentnode::convert_to_shortstring()
{
    const auto* destination_def = as<tstringdef>(left->result_def);
    if (right->kind == stringconstn) {
        if (!is_open_shortstring(destination_def) &&
            as<tstringconstnode>(right)->length() > destination_def->string_length)
            emit_codegen_message(msg::literal_too_long_for_shortstring);
    } else if (is_char_def(right->result_def) || right->result_def->def_kind == dk_string) {
        return;
    }
    // An open string has no length to cut a value to before run time.
    wrap_in_type_conversion(right, is_open_shortstring(destination_def) ? shortstring_def : left->result_def);
}

// The field behind a property has been found fit for assignment, but would be refused as a var argument.
NodePtr tassignmentnode::take_destination()
{
    left->flags.remove(na_property_access);
    return std::move(left);
}

NodePtr tassignmentnode::first_pass()
{
    expected_location = LOC_VOID;
    first_pass_node(left);
    {
        scoped_value current(current_assignment_node, this);
        first_pass_node(right);
    }
    if (flags.has(na_assigns_itself))
        return std::move(right);
    if (codegen_error_flag)
        return nullptr;
    if (left->result_def->needs_init_table())
        add_routine_flag(rf_makes_calls);
    return lower_to_helper_call();
}

NodePtr tassignmentnode::lower_to_helper_call()
{
    tdef* const def = left->result_def;
    if (is_shortstring_def(def)) {
        if (right->result_def->def_kind != dk_string || is_empty_string_constant(*right))
            return nullptr;
        const std::string name =
            "vlt_" + as<tstringdef>(right->result_def)->get_string_kind_short_name() + "_to_shortstr";
        return helper_call(name, take_destination(), std::move(right));
    }
    if (is_managed_structure(def))
        return helper_call("vlt_copy_proc", untyped_address_of(std::move(right)),
                           untyped_address_of(take_destination()), init_rtti_address(def));
    if (def->def_kind == dk_variant)
        return helper_call("vlt_variant_copy", untyped_address_of(take_destination()),
                           untyped_address_of(std::move(right)));
    if (is_widestring_def(def) && target_has(tf_winlike_widestring))
        return helper_call("vlt_widestr_assign", as_untyped_pointer(take_destination()),
                           as_untyped_pointer(std::move(right)));
    return nullptr;
}
