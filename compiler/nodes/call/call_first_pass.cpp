// The first pass of a call: a place for the result, values for the hidden parameters, and then either inline
// expansion or the order in which the code generator is to evaluate the arguments.
#include "base/messages.h"
#include "nodes/call/call_node.h"
#include "nodes/call/inlining.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symtable.h"

#include <algorithm>

namespace {

// A variable or temporary that is not kept in a register.
bool lives_in_memory(const tnode& node)
{
    // A temporary counts as being in memory unless its flags still let it be placed in a register.
    if (node.kind == temprefn)
        return !as<ttemprefnode>(node).temp->flags.has(ti_may_be_in_register);
    const tsym* symbol = loaded_symbol(node);
    // Anything that does not resolve to a variable symbol gives false, so a true answer also
    // guarantees that loaded_symbol is not null for a load.
    if (!symbol || !symbol->is_variable())
        return false;
    const tregisterability reg_class = as<tabstractvarsym>(symbol)->reg_class;
    // With ra_address it is the variable's address that may be in a register; the value itself is
    // in memory, so both classes qualify.
    return reg_class == ra_none || reg_class == ra_address;
}

// Whether only the code of the current routine can get at this variable or temporary.
bool is_private_storage(const tnode& node)
{
    if (node.kind == temprefn)
        return !as<ttemprefnode>(node).temp->flags.has(ti_address_taken);
    // The symbol is used without a null check. may_store_result_into calls lives_in_memory on the
    // same node first, and that order has to stay.
    const auto* variable = as<tabstractvarsym>(loaded_symbol(node));
    const bool is_own_parameter = variable->sym_kind == symkind_paravar &&
                                  (variable->param_kind == pmk_value || variable->var_options.has(vo_function_result));
    // A parameter passed by reference fails here because it names storage that belongs to the
    // caller, and a global variable fails because other routines can reach it.
    return !variable->address_taken && (variable->sym_kind == symkind_localvar || is_own_parameter);
}

// Expects a storage node that is a loadn or a temprefn. Two loads match when they name the same
// symbol and two temporary references when they share the temporary, so separate nodes for one
// variable are recognised.
bool mentions(NodePtr& tree, const tnode& storage)
{
    return any_node(tree, [&](const tnode& node) {
        if (node.kind != storage.kind)
            return false;
        return node.kind == loadn ? loaded_symbol(node) == loaded_symbol(storage)
                                  : as<ttemprefnode>(node).temp == as<ttemprefnode>(storage).temp;
    });
}

// In the inlined body the destination stands for the result variable, and must count as just as exposed.
bool exposes_result(const tcallnode& call)
{
    // The cast to tprocdef is made only for an inline call; for other calls the result is null and
    // the answer is false.
    const tabstractvarsym* result = call.call_flags.has(cnf_inline) ? as<tprocdef>(call.routine)->result_sym : nullptr;
    return result && result->address_taken;
}

tlocationkind caller_location(const tparavarsym& parameter)
{
    // The caller side locations must have been computed before this is asked, which is why
    // prepare_for_code_generation fills them in before it orders the parameters.
    const tparalocnode* location = parameter.para_locations[caller_side].location;
    if (!location)
        report_internal_error(200412152);
    return location->loc;
}

// Arguments for the stack come first, since computing them would overwrite argument registers. For the same reason
// the most complex register argument comes before the simple ones.
int evaluation_rank(const tcallparanode& argument)
{
    // Lower ranks are evaluated first. With M for max_node_complexity, a stack argument of
    // complexity 5 gets 5, while register arguments of complexity 5 and 1 get 3M-5 and 3M-1, so
    // the order is stack, complex register, simple register. Any other location gets 4M and comes
    // last. The groups stay apart as long as an estimate does not exceed M.
    switch (caller_location(*argument.symbol)) {
    case LOC_REF: return estimate_node_complexity(argument);
    case LOC_REG:
    case LOC_FPUREG:
    case LOC_MMREG: return 3 * max_node_complexity - estimate_node_complexity(argument);
    default: return 4 * max_node_complexity;
    }
}

} // namespace

NodePtr tcallnode::first_pass()
{
    // This has to come first, because choosing the result destination and the final branch both
    // depend on cnf_inline.
    check_inline(*this);
    // Each of these is evaluated twice: for the address of the code and for self.
    make_temp_if_complex(method_pointer);
    if (right && routine->is_method_pointer())
        make_temp_if_complex(right);

    // The destination must exist before the hidden parameters are filled, since a hidden result
    // parameter takes it over as its value.
    choose_result_destination();
    for (tcallparanode* argument = parameters(); argument; argument = argument->next()) {
        // Hidden parameters that the type check could already fill, such as a high value, no
        // longer hold an empty statement and keep what they have.
        if (!argument->symbol->is_hidden() || argument->left->kind != nothingn)
            continue;
        argument->left = typechecked(hidden_value(*argument->symbol));
        argument->result_def = argument->left->result_def;
    }
    simplify_tree(init_block);
    simplify_tree(cleanup_block);

    // The expansion replaces the call, so nothing below, neither parameter locations nor ordering,
    // is needed for it.
    if (call_flags.has(cnf_inline))
        return expand_inline(*this);
    prepare_for_code_generation();
    return nullptr;
}

// In "x := f()" the result can go straight into x, provided that f does not see x change while it runs.
bool tcallnode::may_store_result_into(tnode& destination)
{
    const tnode& target = *destination.actual_target();
    // The types must be identical because the result is written in place, with no conversion step
    // in between.
    if (destination.result_def != result_def || !lives_in_memory(target) || !check_var_place(destination, place_silent))
        return false;

    // Here the callee returns its result elsewhere and the store happens once it has finished, so
    // it cannot matter whether the callee or an argument uses x.
    const bool stored_after_call = !call_flags.has(cnf_inline) &&
                                   !parameter_manager->result_in_hidden_param(result_def, routine->calling_convention);
    if (stored_after_call)
        return true;
    // A nested routine can reach the locals of the routine around it by name, without their
    // address ever being taken. Temporaries have no name, so the level matters for a load only.
    if (exposes_result(*this) || (target.kind == loadn && routine->para_table->level != normal_routine_level))
        return false;
    // In "x := f(x)" with a hidden result parameter, f could overwrite x while it still needs the
    // old value. The arguments, the self expression and the init block are therefore searched for
    // the target.
    return is_private_storage(target) && !mentions(left, target) && !mentions(method_pointer, target) &&
           !mentions(init_block, target);
}

void tcallnode::choose_result_destination()
{
    if (result_destination || is_void_def(result_def))
        return;
    const bool inlined = call_flags.has(cnf_inline);
    // Such a result stays where the callee returns it, and result_destination remains null.
    if (!inlined && !result_def->needs_init_table() &&
        !parameter_manager->result_in_hidden_param(result_def, routine->calling_convention))
        return;

    tassignmentnode* const assignment = current_assignment_node;
    // The call must be the whole right side. In "x := g(f())" the call of f is not, so f gets a
    // temporary even though an assignment is being processed.
    if (assignment && assignment->right.get() == this && may_store_result_into(*assignment->left)) {
        // The destination is a copy, so the call and the assignment each own their tree. The flag
        // on the assignment records that the call already does the store.
        result_destination = get_tree_copy(*assignment->left);
        assignment->flags.add(na_assigns_itself);
    } else {
        auto creation = ttempcreatenode::create(result_def, temp_in_memory);
        // The handle is taken here because the creation node is moved into the init block below.
        const Temp temp = creation->temp;
        temp->flags.set(ti_address_taken, exposes_result(*this));
        creation->flags.add(na_result_destination);
        add_init_statement(std::move(creation));
        // An inlined call whose result nobody reads can delete the temporary in its cleanup.
        // Otherwise the surrounding expression still reads it after the cleanup block, so there it
        // is merely released to a normal temporary.
        const bool discarded = inlined && !call_flags.has(cnf_result_used);
        add_cleanup_statement(discarded ? ttempdeletenode::create(temp)
                                        : ttempdeletenode::create_release_to_normal(temp));
        result_destination = typechecked(temp_ref(temp));
    }
    result_destination->flags.add(na_result_destination);
}

void tcallnode::prepare_for_code_generation()
{
    parameter_manager->ensure_caller_param_locations(*routine);
    // With variable arguments the stack size depends on this particular call, so the size stored
    // with the routine cannot be used.
    pushed_parameter_size = varargs_symbols.empty()
                                ? routine->param_stack_size
                                : parameter_manager->create_varargs_param_locations(*routine, varargs_symbols);
    if (active_procedure_info)
        active_procedure_info->raise_max_push_size(pushed_parameter_size);
    if (pushed_parameter_size > 0 && (active_settings.has(opt_level1) || active_settings.has(opt_stackframe)))
        add_routine_flag(rf_stack_call_parameters);

    // The init block goes first because the arguments may refer to temporaries that it creates.
    first_pass_present(init_block, result_destination);
    if (left)
        parameters()->first_pass_parameters();
    first_pass_present(right);
    if (method_pointer && method_pointer->kind != typen)
        first_pass_node(method_pointer);
    first_pass_present(cleanup_block);

    if (block_kind != blk_type && block_kind != blk_const)
        add_routine_flag(rf_makes_calls);
    // The ranking follows the first pass of the arguments, so that complexity is estimated on the
    // trees that code is generated for.
    order_parameters();
    expected_location = expected_result_location();
}

// Afterwards the chain no longer follows the declaration. Code that runs later has to identify an
// argument by its symbol and not by its position.
void tcallnode::order_parameters()
{
    if (!left || !parameters()->right)
        return;
    std::vector<std::pair<int, NodePtr>> ranked;
    while (left) {
        NodePtr argument = std::move(left);
        // The argument is cut off from the rest of the chain before it is ranked, so its estimate
        // covers this argument alone.
        left = std::move(as<tcallparanode>(argument)->right);
        const int rank = evaluation_rank(*as<tcallparanode>(argument));
        ranked.emplace_back(rank, std::move(argument));
    }
    // The sort is stable, so arguments of equal rank keep their order in the chain.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // `end` points at the link to fill next, first left and then the right of the argument just
    // attached. The last right is already null, since each one was emptied above.
    NodePtr* end = &left;
    for (auto& [rank, argument] : ranked) {
        *end = std::move(argument);
        end = &as<tcallparanode>(*end)->right;
    }
}

tlocationkind tcallnode::expected_result_location() const
{
    if (is_void_def(result_def))
        return LOC_VOID;
    // This test precedes the one for cnf_result_used, so a hidden result or a managed string is in
    // memory even when the caller ignores it.
    if (parameter_manager->result_in_hidden_param(result_def, routine->calling_convention) ||
        is_ansistring_def(result_def) || is_widestring_def(result_def))
        return LOC_REF;
    if (!call_flags.has(cnf_result_used))
        return LOC_VOID;
    switch (result_def->def_kind) {
    case dk_ord:
    case dk_enum: return LOC_REG;
    case dk_float: return LOC_FPUREG;
    default: return routine->caller_result_location.loc;
    }
}
