// Inline expansion. The call becomes a block:
//
//     the call's init block;
//     temporaries for the parameters and locals;
//     a copy of the routine's body, with every load of one of those replaced;
//     release of the temporaries;  the call's cleanup block;  the result
//
// An argument is put in place of its parameter where nobody could tell the difference, which is what lets constants
// fold. The trap is aliasing: a value parameter is a snapshot, so an argument that may change while the body runs
// needs a temporary even when the body only reads it.
#include "nodes/call/inlining.h"

#include "base/messages.h"
#include "base/scoped_value.h"
#include "nodes/convert/conversion.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/module.h"
#include "symbols/param_manager.h"
#include "symbols/syms/variable_symbols.h"
#include "symbols/symtable.h"

#include <unordered_map>

namespace {

bool uses_foreign_implementation(const tprocdef& routine)
{
    const TSymtable* table = routine.owner_class ? routine.owner_class->owner : routine.owner;
    return routine.inline_info->inline_flags.has(rf_static_table_used) && table->table_kind == tabkind_global &&
           !table->belongs_to_current_module();
}

// A cast that hides a managed value would outlive it, and a constant address may not be one that can be read.
bool is_inline_safe_parameter(const tcallparanode& argument)
{
    const tnode* node = argument.left.get();
    for (; node->kind == typeconvn; node = as<tunarynode>(node)->left.get())
        if (!node->result_def->needs_init_table() && as<tunarynode>(node)->left->result_def->needs_init_table())
            return false;
    if (node->kind != derefn)
        return true;
    do
        node = as<tunarynode>(node)->left.get();
    while (node->kind == typeconvn);
    return !node->is(pointerconstn, niln);
}

// Empty if there is none.
// Within a cycle of units, whether the body of another unit of the cycle is at hand yet depends on the order in which
// the units are compiled, and a build that reads some of them from their unit files takes another order than a clean
// one. A unit's code must follow from the sources alone, so a routine of a unit that uses the active one, directly or
// through others, is called and never expanded. The trap is a unit on the way that has not read its implementation's
// uses yet: it is being loaded or compiled, and may close the cycle; its routines count as in it. Another is a routine
// found before its unit was loaded anew, as by a unit that waited for generics: its unit is the one of that name now.
bool may_be_in_cycle_with_active_unit(const tprocdef& routine)
{
    const tmodule* home = find_present_module_by_symtable(find_unit_symtable(routine.owner));
    return home && home != active_module && home->may_use_transitively(*active_module);
}

std::string_view reason_against_inlining(const tcallnode& call, const tprocdef& routine)
{
    if (uses_foreign_implementation(routine))
        return "references static symtable";
    if (may_be_in_cycle_with_active_unit(routine))
        return "its unit and this one use each other";
    for (const tcallparanode* argument = call.parameters(); argument; argument = argument->next())
        if (!is_inline_safe_parameter(*argument))
            return "invocation parameter contains an unsafe/unsupported construct";
    return {};
}

bool is_reachable_from_elsewhere(const tnode& node)
{
    switch (node.kind) {
    case derefn: return true;
    case temprefn: return as<ttemprefnode>(node).temp->flags.has(ti_address_taken);
    case subscriptn: return as<tunarynode>(node).left->result_def->def_kind == dk_object;
    case vecn: return as<tunarynode>(node).left->result_def->needs_init_table();
    case typeconvn: return as<ttypeconvnode>(node).conversion_kind == tc_pointer_2_array;
    case loadn: {
        const auto& load = as<tloadnode>(node);
        if (load.symbol->sym_kind != symkind_localvar && load.symbol->sym_kind != symkind_paravar)
            return true;
        return as<tabstractvarsym>(load.symbol)->address_taken || load.is_by_reference_parameter_load();
    }
    default: return false;
    }
}

bool is_written_in_body(const tparavarsym& parameter)
{
    return parameter.var_state != vst_declared && parameter.var_state != vst_initialised &&
           parameter.var_state != vst_read;
}

bool is_in_memory(const tnode& value)
{
    return value.expected_location == LOC_REF || value.expected_location == LOC_CREF;
}

// The value of a block that does nothing but assign a constant to the result temporary.
const tnode* constant_result(const tnode& expansion)
{
    if (expansion.kind != blockn)
        return nullptr;
    const tnode* constant = nullptr;
    const tstatementnode* link = as<tblocknode>(expansion).first();
    for (const tnodekind expected : {tempcreaten, assignn, tempdeleten, temprefn}) {
        if (!link || !link->left || link->left->kind != expected)
            return nullptr;
        tnode* subject = link->left.get();
        if (expected == assignn) {
            constant = as<tassignmentnode>(subject)->right.get();
            subject = as<tassignmentnode>(subject)->left->actual_target();
        }
        if (expected != tempdeleten && !subject->flags.has(na_result_destination))
            return nullptr;
        link = link->next();
    }
    return !link && is_constant_node(constant) ? constant : nullptr;
}

class Inliner {
public:
    explicit Inliner(tcallnode& call) : call(call), routine(*as<tprocdef>(call.routine)) {}

    NodePtr expand()
    {
        if (routine.inline_info->inline_flags.has(rf_makes_calls))
            add_routine_flag(rf_makes_calls);

        if (call.init_block)
            block.add(std::move(call.init_block));
        for (tcallparanode* argument = call.parameters(); argument; argument = argument->next())
            bind_parameter(*argument->symbol, std::move(argument->left));
        clear_out_parameters();
        bind_locals();
        block.add(instantiate_body());
        for (const Temp& temp : temps)
            block.delete_temp(temp);
        if (call.cleanup_block)
            block.add(std::move(call.cleanup_block));

        const bool has_value = call.call_flags.has(cnf_result_used) && !is_void_def(call.result_def);
        if (has_value)
            block.add(get_tree_copy(*result));
        NodePtr expansion = pass(block.finish());
        if (!has_value || codegen_error_flag)
            return expansion;

        if (const tnode* constant = constant_result(*expansion))
            expansion = constant->duplicate();
        expansion->result_def = call.result_def;
        return expansion;
    }

private:
    // `content` is what the temporary that stands for `variable` holds: its value or its address.
    Temp add_temp(const tabstractvarsym& variable, tdef* def, RegisterContent content)
    {
        const bool in_register = variable.is_register_candidate(content);
        Temp temp = block.add_temp(def, in_register ? temp_in_register_if_possible : temp_in_memory);
        temp->flags.set(ti_address_taken, variable.address_taken);
        temps.push_back(temp);
        return temp;
    }

    void bind_parameter(const tparavarsym& parameter, NodePtr value)
    {
        first_pass_node(value);
        if (needs_snapshot(parameter, value)) {
            // Hidden arguments have not been converted to the types of their parameters.
            const Temp temp =
                add_temp(parameter, parameter.is_hidden() ? value->result_def : parameter.var_type, content_value);
            block.assign(temp, std::move(value));
            value = temp_ref(temp);
        } else if (estimate_node_complexity(value) > 1 && !is_constant_node(value)) {
            const Temp address = add_temp(parameter, void_pointer_def, content_address);
            tdef* const def = value->result_def;
            NodePtr target = tderefnode::create_for_place(temp_ref(address), *value);
            block.assign(address, taddrnode::create_internal(std::move(value)));
            value = retyped(std::move(target), def);
        }
        typecheck_node(value);
        if (parameter.var_options.has(vo_function_result))
            result = value.get();
        values[&parameter] = std::move(value);
    }

    // Otherwise the body works on the argument itself, through its address if that takes computing.
    bool needs_snapshot(const tparavarsym& parameter, NodePtr& value) const
    {
        if (parameter.param_kind == pmk_var || parameter.param_kind == pmk_out ||
            parameter.var_type->def_kind == dk_formal)
            return false;
        if (!can_stand_in(parameter, *value))
            return true;

        if (parameter.param_kind == pmk_value)
            return is_written_in_body(parameter) || parameter.address_taken || may_be_cut(parameter, *value) ||
                   any_node(value, is_reachable_from_elsewhere);

        // A const parameter that is passed by address is no snapshot in a real call either.
        const bool by_address =
            parameter_manager->push_param_by_address(pmk_const, parameter.var_type, routine.calling_convention);
        if (by_address)
            return is_constant_node(value) || !check_address_place(value, place_silent);
        return parameter.var_state == vst_read_written || any_node(value, is_reachable_from_elsewhere);
    }

    static bool can_stand_in(const tparavarsym& parameter, const tnode& value)
    {
        const bool body_needs_memory = parameter.reg_class == ra_none || parameter.reg_class == ra_address;
        if (body_needs_memory && !is_in_memory(value))
            return false;
        if (value.kind == temprefn)
            return true;
        if (!is_in_memory(value) && value.expected_location != LOC_CONST)
            return false;
        return estimate_node_complexity(value) <= 1 ||
               (!value.is(calln, blockn) && !is_constant_node(value) && check_address_place(value, place_silent));
    }

    // A short string is passed unconverted, and cut to the parameter's length by the routine's entry code.
    static bool may_be_cut(const tparavarsym& parameter, const tnode& value)
    {
        return is_shortstring_def(parameter.var_type) && !are_defs_equal(parameter.var_type, value.result_def);
    }

    void clear_out_parameters()
    {
        for (const tparavarsym* parameter : routine.para_list) {
            if (parameter->param_kind != pmk_out || !parameter->var_type->needs_init_table())
                continue;
            block.add(build_finalize_node(get_tree_copy(*values[parameter])));
            block.add(build_initialize_node(get_tree_copy(*values[parameter])));
        }
    }

    void bind_locals()
    {
        if (call.result_destination)
            result = call.result_destination.get();
        for (const tsym* symbol : routine.local_table->sym_list) {
            if (symbol->sym_kind != symkind_localvar)
                continue;
            const auto& local = *as<tlocalvarsym>(symbol);
            if (!local.var_options.has(vo_function_result))
                values[symbol] = typechecked(temp_ref(add_temp(local, local.var_type, content_value)));
            else if (result)
                values[symbol] = get_tree_copy(*result);
            else
                report_internal_error(200709081);
        }
    }

    NodePtr instantiate_body()
    {
        NodePtr body = get_tree_copy(*routine.inline_info->inline_code);
        if (body->kind != blockn)
            body = tblocknode::create(tstatementnode::create(std::move(body)));
        body->flags.add(na_inline_body);
        substitute(body);
        return body;
    }

    void substitute(NodePtr& tree)
    {
        walk_node_tree(walk_children_first, tree, [&](NodePtr& node) {
            node->position = call.position;
            if (node->kind == tempcreaten)
                substitute(as<ttempcreatenode>(node)->temp->substituted_expression);
            else if (node->kind == loadn)
                replace_load(node);
        });
    }

    void replace_load(NodePtr& load)
    {
        const auto bound = values.find(loaded_symbol(load));
        if (bound == values.end())
            return;
        NodePtr value = get_tree_copy(*bound->second);
        if (load->flags.has(na_self_as_pointer) && is_object(value->result_def))
            value = typechecked(taddrnode::create_internal(std::move(value)));
        if (load->flags.has(na_write_target))
            value->flag_as_write_target();
        // The parent has been checked against the type of the load.
        if (load->result_def)
            value->result_def = load->result_def;
        load = std::move(value);
    }

    // A routine is not expanded inside its own expansion.
    NodePtr pass(NodePtr expansion)
    {
        scoped_value options(routine.proc_options);
        routine.proc_options.remove(po_inline);
        typecheck_node(expansion);
        simplify_tree(expansion);
        first_pass_node(expansion);
        return expansion;
    }

    tcallnode& call;
    tprocdef& routine;
    BlockBuilder block;
    std::vector<Temp> temps;
    std::unordered_map<const tsym*, NodePtr> values; // what stands for each parameter and local
    const tnode* result = nullptr;
};

} // namespace

void check_inline(tcallnode& call)
{
    call.call_flags.remove(cnf_inline);
    if (!call.routine->proc_options.has_all({po_inline, po_inline_info}) || call.routine->def_kind != dk_proc)
        return;
    const tprocdef& routine = *as<tprocdef>(call.routine);
    if (!routine.inline_info || !routine.inline_info->inline_code)
        report_internal_error(200412021);

    const std::string_view obstacle = reason_against_inlining(call, routine);
    if (obstacle.empty())
        call.call_flags.add(cnf_inline);
    else
        emit_message_text(tmsglevelflags{lvl_debug, lvl_line_info},
                          "Not inlining \"" + routine.proc_sym->get_declared_name() + "\", " + std::string(obstacle));
}

NodePtr expand_inline(tcallnode& call)
{
    return Inliner(call).expand();
}
