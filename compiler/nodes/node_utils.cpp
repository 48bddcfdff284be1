// Building blocks for the code that the compiler writes itself.
#include "nodes/node_utils.h"

#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/operators/add.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "symbols/base_types.h"
#include "symbols/def_utils.h"
#include "symbols/lookup.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

NodePtr load_hidden_symbol(std::string_view name, enum_set<tnodeattribute> flags = {})
{
    tsym* symbol = find_hidden_symbol(name);
    if (!symbol) {
        emit_codegen_message(msg::illegal_expression);
        return typechecked(terrornode::create());
    }
    NodePtr load = tloadnode::create(symbol);
    load->flags.add(flags);
    return typechecked(std::move(load));
}

// In an inherited call `vmt` is nil, and the instance is the caller's business.
NodePtr free_own_instance(tobjectdef* object)
{
    tsym* release = find_class_member(object, "FREEINSTANCE");
    if (!release || release->sym_kind != symkind_proc)
        report_internal_error(200305108);
    NodePtr exists = taddnode::create(unequaln, load_self_pointer_node(), tnilnode::create());
    NodePtr is_own = taddnode::create(unequaln, as_untyped_pointer(load_vmt_node()), tnilnode::create());
    NodePtr call = tcallnode::create(nullptr, as<tprocsym>(release), release->owner, make_self_load_node());
    return tifnode::create(taddnode::create(andn, std::move(exists), std::move(is_own)), std::move(call));
}

NodePtr assign_nil(NodePtr variable)
{
    return tassignmentnode::create(as_untyped_pointer(std::move(variable)), tnilnode::create());
}

// Empty for a type that is not a counted reference.
std::string_view release_helper_name(const tdef* def)
{
    if (is_ansistring_def(def))
        return "vlt_ansistr_decr_ref";
    if (is_widestring_def(def))
        return "vlt_widestr_decr_ref";
    return is_com_interface(def) ? "vlt_intf_decr_ref" : "";
}

NodePtr call_with_type_info(std::string_view helper, NodePtr variable)
{
    NodePtr type_info = init_rtti_address(variable->result_def);
    return helper_call(helper, taddrnode::create_internal(std::move(variable)), std::move(type_info));
}

} // namespace

bool in_procvar_mode()
{
    return active_settings.has(df_tp_procvar) || active_settings.has(df_mac_procvar);
}

bool call_procvar_if_needed(NodePtr& node, ProcvarCall when)
{
    if (!has_def_kind(node->result_def, dk_procvar) ||
        (when == call_procvar_in_tp_dialect && !active_settings.has(df_tp_procvar)))
        return false;
    const tnode* base = node.get();
    while (base->is(subscriptn, derefn, typeconvn, vecn))
        base = as<tunarynode>(base)->left.get();
    if (!base->is(loadn, calln, temprefn))
        return false;
    node = typechecked(tcallnode::create_procvar_call(nullptr, std::move(node)));
    return true;
}

void procvar_call_to_load(NodePtr& node)
{
    if (node->kind != calln)
        report_internal_error(200212251);
    auto* call = as<tcallnode>(node);
    if (call->right) {
        node = typechecked(std::move(call->right));
        return;
    }
    auto load = tloadnode::create_with_procdef(call->routine_symbol, call->table, as<tprocdef>(call->routine));
    if (call->method_pointer && call->method_pointer->kind != typen)
        load->set_self_expression(std::move(call->method_pointer));
    node = typechecked(std::move(load));
}

tsym* find_hidden_symbol(std::string_view name)
{
    const tdef* scope = active_procedure_info ? active_procedure_info->procdef : nullptr;
    for (; has_def_kind(scope, dk_proc); scope = scope->owner ? scope->owner->owner_def : nullptr) {
        const auto* routine = as<tprocdef>(scope);
        if (tsym* symbol = routine->local_table->find_by_key(name))
            return symbol;
        if (tsym* symbol = routine->para_table->find_by_key(name))
            return symbol;
    }
    return nullptr;
}

tsym* find_high_parameter(const tparavarsym& parameter)
{
    return parameter.owner->find_by_key("high" + parameter.name);
}

NodePtr load_high_value_node(const tparavarsym& parameter)
{
    if (tsym* high = find_high_parameter(parameter))
        return typechecked(tloadnode::create(high));
    emit_codegen_message(msg::illegal_expression);
    return nullptr;
}

NodePtr make_self_load_node()
{
    return load_hidden_symbol("self", {na_self_load});
}

NodePtr load_self_pointer_node()
{
    return load_hidden_symbol("self", {na_self_as_pointer});
}

NodePtr make_result_load_node()
{
    return load_hidden_symbol("result");
}

NodePtr load_vmt_node()
{
    return load_hidden_symbol("vmt");
}

bool is_self_parameter_load(NodeView node)
{
    const tsym* symbol = loaded_symbol(node);
    return symbol && symbol->sym_kind == symkind_paravar && as<tparavarsym>(symbol)->var_options.has(vo_self);
}

NodePtr retyped(NodePtr value, tdef* def)
{
    return ttypeconvnode::create_internal(std::move(value), def);
}

NodePtr as_untyped_pointer(NodePtr value)
{
    return retyped(std::move(value), void_pointer_def);
}

NodePtr untyped_address_of(NodePtr place)
{
    return as_untyped_pointer(taddrnode::create_internal(std::move(place)));
}

NodePtr build_fail_statement_code()
{
    tobjectdef* const object = active_procedure_info->procdef->owner_class;
    BlockBuilder block;
    if (is_class(object)) {
        block.add(free_own_instance(object));
    } else if (is_object(object)) {
        NodePtr self = as_untyped_pointer(load_self_pointer_node());
        NodePtr vmt = as_untyped_pointer(load_vmt_node());
        block.add(helper_call("vlt_help_fail", std::move(self), std::move(vmt),
                              make_native_int_constant(object->vmt_pointer_offset)));
    } else {
        report_internal_error(200305132);
    }
    block.assign(load_self_pointer_node(), tnilnode::create());
    block.add(texitnode::create());
    return block.finish();
}

NodePtr build_initialize_node(NodePtr variable)
{
    typecheck_node(variable);
    if (!release_helper_name(variable->result_def).empty() || is_dynamic_array(variable->result_def))
        return assign_nil(std::move(variable));
    return call_with_type_info("vlt_initialize", std::move(variable));
}

NodePtr build_finalize_node(NodePtr variable)
{
    typecheck_node(variable);
    const std::string_view release = release_helper_name(variable->result_def);
    if (release.empty())
        return call_with_type_info("vlt_finalize", std::move(variable));
    BlockBuilder block;
    block.add(helper_call(release, as_untyped_pointer(get_tree_copy(*variable))));
    block.add(assign_nil(std::move(variable)));
    return block.finish();
}
