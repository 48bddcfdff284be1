#include "nodes/convert/is_as.h"

#include "nodes/expression_nodes.h"

namespace {

void report_unrelated(const tdef* instance, const tdef* type)
{
    emit_codegen_message(msg::object_types_unrelated, type_name_for_message(instance, type),
                         type_name_for_message(type, instance));
}

bool are_related(const tdef* a, const tdef* b)
{
    return a->is_related(b) || b->is_related(a);
}

// Gives the class that the reference stands for.
tdef* check_against_class(const tdef* instance, const tdef* class_reference)
{
    tdef* wanted = as<tclassrefdef>(class_reference)->pointed_def;
    if (!is_class(instance))
        emit_codegen_message(msg::class_type_expected, instance->get_type_display_name());
    else if (!are_related(instance, wanted))
        report_unrelated(instance, wanted);
    return wanted;
}

void check_against_interface(const tdef* instance, const tobjectdef* interface)
{
    if (!is_class_or_interface(instance))
        emit_codegen_message(msg::class_type_expected, instance->get_type_display_name());
    else if (is_class(instance) ? !as<tobjectdef>(instance)->find_implemented_interface(interface)
                                : !are_related(instance, interface))
        report_unrelated(instance, interface);
}

} // namespace

NodePtr tisnode::typecheck()
{
    if (!typecheck_as_read(left, right))
        return nullptr;
    result_def = boolean_def;
    if (right->result_def->def_kind == dk_classref) {
        check_against_class(left->result_def, right->result_def);
        return codegen_error_flag ? nullptr : helper_call("vlt_do_is", std::move(right), std::move(left));
    }
    if (!is_interface(right->result_def)) {
        emit_codegen_message(msg::class_or_interface_expected, right->result_def->get_type_display_name());
        return nullptr;
    }
    // The check has made sure that the class, and so every class derived from it, implements the interface, and
    // that an interface is related to it. Only a COM interface that may be a derived one must be asked at run time.
    const auto* interface = as<tobjectdef>(right->result_def);
    check_against_interface(left->result_def, interface);
    if (codegen_error_flag)
        return nullptr;
    if (is_class(left->result_def) || left->result_def->is_related(interface))
        return taddnode::create(unequaln, std::move(left), tnilnode::create());
    if (is_com_interface(left->result_def))
        return helper_call("vlt_intf_is", std::move(left), tguidconstnode::create_for(*interface));
    emit_codegen_message(msg::class_or_com_interface_expected, left->result_def->get_type_display_name());
    return nullptr;
}

NodePtr tisnode::first_pass()
{
    report_internal_error(200204254);
}

NodePtr tasnode::typecheck()
{
    if (!typecheck_as_read(right, left))
        return nullptr;
    if (right->result_def->def_kind == dk_classref) {
        result_def = check_against_class(left->result_def, right->result_def);
    } else if (is_interface(right->result_def)) {
        if (!is_class(left->result_def) && !is_com_interface(left->result_def))
            emit_codegen_message(msg::class_or_com_interface_expected, left->result_def->get_type_display_name());
        result_def = right->result_def;
        if (right->kind == typen)
            right = typechecked(tguidconstnode::create_for(*as<tobjectdef>(result_def)));
    } else {
        emit_codegen_message(msg::class_or_interface_expected, right->result_def->get_type_display_name());
    }
    return nullptr;
}

NodePtr tasnode::first_pass()
{
    if (!call) {
        if (right->result_def->def_kind == dk_classref) {
            call = create_helper_call_with_result("vlt_do_as", make_parameters(std::move(right), std::move(left)),
                                                  result_def);
        } else {
            const char* name = is_class(left->result_def) ? "vlt_class_as_intf" : "vlt_intf_as";
            call = retyped(helper_call(name, std::move(left), std::move(right)), result_def);
        }
    }
    first_pass_node(call);
    expected_location = call->expected_location;
    return nullptr;
}

void tasnode::copy_fields(const tnode& source)
{
    tbinarynode::copy_fields(source);
    call = duplicate_or_null(as<tasnode>(source).call);
}

bool tasnode::compare_fields(const tnode& other) const
{
    return tbinarynode::compare_fields(other) && nodes_equal(call, as<tasnode>(other).call);
}
