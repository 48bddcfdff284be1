// The hidden `vmt` parameter tells a constructor or destructor how it was called. It is nil in an inherited call,
// which must neither allocate nor free. For a class constructor, 1 means an existing instance and anything above it
// the class to make one of; for a class destructor, a negative value means that the construction has failed.
#include "parser/routine/method_code.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "codegen/routine/variables.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/operators/add.h"
#include "nodes/temp_nodes.h"
#include "symbols/base_types.h"
#include "symbols/procinfo.h"

namespace {

// The calls that follow would themselves be checked for a valid instance otherwise.
scoped_value<LocalSwitchSet> without_object_checks()
{
    return {active_settings.local_switches,
            active_settings.local_switches - LocalSwitchSet{ls_range_checks, ls_object_checks}};
}

// As integers, so that the comparison does not depend on what the dialect allows for pointers.
NodePtr compare_address(NodePtr address, tnodekind comparison, int32_t value, tdef* as_type = address_uint_def)
{
    NodePtr number = retyped(std::move(address), as_type);
    return taddnode::create(comparison, std::move(number), tordconstnode::create(value, as_type, range_check_off));
}

NodePtr vmt_is_set()
{
    return compare_address(load_vmt_node(), unequaln, 0);
}

NodePtr is_outermost_call_on_instance()
{
    NodePtr has_instance = compare_address(load_self_pointer_node(), unequaln, 0);
    return taddnode::create(andn, std::move(has_instance), vmt_is_set());
}

// A descendant may have a field of the same name, which is not what is meant.
NodePtr call_root_method(const tobjectdef& object, std::string_view name, NodePtr receiver)
{
    for (const tobjectdef* ancestor = &object; ancestor; ancestor = ancestor->parent) {
        tsym* member = ancestor->member_table->find_by_key(name);
        if (member && member->sym_kind == symkind_proc)
            return tcallnode::create(nullptr, as<tprocsym>(member), member->owner, std::move(receiver));
    }
    emit_message(msg::identifier_not_found, name);
    return terrornode::create();
}

NodePtr call_on_self_if(NodePtr condition, const tobjectdef& object, std::string_view name)
{
    return tifnode::create(std::move(condition), call_root_method(object, name, make_self_load_node()));
}

NodePtr call_object_helper(std::string_view name, const tobjectdef& object)
{
    NodePtr self = as_untyped_pointer(load_self_pointer_node());
    NodePtr vmt = as_untyped_pointer(load_vmt_node());
    return helper_call(name, std::move(self), std::move(vmt),
                       tordconstnode::create(object.vmt_pointer_offset, longint_def, range_check_off));
}

NodePtr assign_to_self(NodePtr instance)
{
    NodePtr value = as_untyped_pointer(std::move(instance));
    return tassignmentnode::create(as_untyped_pointer(load_self_pointer_node()), std::move(value));
}

NodePtr allocate_class_instance(tobjectdef& object)
{
    NodePtr class_reference = retyped(load_vmt_node(), tclassrefdef::create(&object));
    NodePtr allocation = assign_to_self(call_root_method(object, "NEWINSTANCE", std::move(class_reference)));
    return tifnode::create(compare_address(load_vmt_node(), gtn, 1), std::move(allocation));
}

NodePtr free_own_instance(const tobjectdef& object)
{
    return call_on_self_if(is_outermost_call_on_instance(), object, "FREEINSTANCE");
}

// AfterConstruction follows the body's frame, but an exception from it must destroy the instance all the same.
// A safecall routine reports one failure in its status, so there the exception ends the routine as before.
NodePtr call_after_construction(const tobjectdef& object, FailureFrame frame)
{
    NodePtr call = call_root_method(object, "AFTERCONSTRUCTION", make_self_load_node());
    if (frame == ff_around_body && active_procedure_info->procdef->calling_convention != cc_safecall)
        call = ttryfinallynode::create_implicit(std::move(call), nullptr, build_exception_exit_code());
    return tifnode::create(is_outermost_call_on_instance(), std::move(call));
}

} // namespace

NodePtr build_method_entry_code()
{
    BlockBuilder code;
    const tprocdef& method = *active_procedure_info->procdef;
    tobjectdef* object = method.owner_class;
    if (method.proc_kind == pk_constructor && (is_class(object) || is_object(object))) {
        if (is_class(object)) {
            active_procedure_info->flags.add(rf_cleanup_needed);
            code.add(allocate_class_instance(*object));
        } else {
            code.add(assign_to_self(call_object_helper("vlt_help_constructor", *object)));
        }
        code.add(tifnode::create(compare_address(load_self_pointer_node(), equaln, 0), texitnode::create()));
    } else if (method.proc_kind == pk_destructor && is_class(object)) {
        // The instance is freed after the destructor's code, and must be when that code raises too.
        active_procedure_info->flags.add(rf_cleanup_needed);
        code.add(
            call_on_self_if(compare_address(load_vmt_node(), gtn, 0, address_int_def), *object, "BEFOREDESTRUCTION"));
    }
    return code.finish();
}

NodePtr build_method_exit_code(FailureFrame frame)
{
    const auto unchecked = without_object_checks();
    BlockBuilder code;
    const tprocdef& method = *active_procedure_info->procdef;
    const tobjectdef* object = method.owner_class;
    if (method.proc_kind == pk_constructor && is_class(object)) {
        code.add(call_after_construction(*object, frame));
    } else if (method.proc_kind == pk_destructor && is_class(object)) {
        code.add(free_own_instance(*object));
    } else if (method.proc_kind == pk_destructor && is_object(object)) {
        if (object->needs_init_table())
            code.add(build_finalize_node(make_self_load_node()));
        code.add(call_object_helper("vlt_help_destructor", *object));
    }
    return code.finish();
}

NodePtr build_exception_exit_code()
{
    BlockBuilder code;
    const tprocdef& routine = *active_procedure_info->procdef;
    if (routine.proc_kind == pk_destructor && is_class(routine.owner_class)) {
        const auto unchecked = without_object_checks();
        code.add(free_own_instance(*routine.owner_class));
    } else if (routine.proc_kind != pk_constructor) {
        if (is_managed_type(routine.result_def))
            code.add(build_finalize_node(make_result_load_node()));
    } else if (const tprocdef* destructor =
                   is_class(routine.owner_class) ? routine.owner_class->find_destructor() : nullptr) {
        const auto unchecked = without_object_checks();
        tprocsym* symbol = destructor->proc_sym;
        NodePtr call =
            tcallnode::create(nullptr, symbol, symbol->owner, make_self_load_node(), {cnf_failed_construction});
        code.add(tifnode::create(vmt_is_set(), std::move(call)));
    }
    return code.finish();
}
