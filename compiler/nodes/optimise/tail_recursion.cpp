// A function whose last act is "result := itself(...)" needs no new frame: the arguments are stored into the
// parameters and the body starts again. That is only sound when nothing in the old frame matters any more, so no
// variable may have had its address taken, need finalising or count on a fresh start.
#include "nodes/call/call_node.h"
#include "nodes/convert/conversion.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/optimise/optimise.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "symbols/def_utils.h"
#include "symbols/param_manager.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

namespace {

bool can_be_overwritten(const tparavarsym& parameter, const tprocdef& routine)
{
    const bool by_reference =
        parameter.param_kind != pmk_value &&
        (parameter.param_kind != pmk_const ||
         parameter_manager->push_param_by_address(pmk_const, parameter.var_type, routine.calling_convention));
    return !by_reference && !parameter.address_taken && !parameter.var_type->needs_init_table() &&
           !parameter.var_options.has(vo_high_value) && !is_open_array(parameter.var_type);
}

bool can_reuse_frame(const tprocdef& routine)
{
    // The call of a virtual method may mean an override.
    if (routine.proc_options.has_any({po_virtual, po_varargs}))
        return false;
    for (const tparavarsym* parameter : routine.para_list)
        if (!can_be_overwritten(*parameter, routine))
            return false;
    for (const tsym* symbol : routine.local_table->sym_list) {
        if (symbol->sym_kind != symkind_localvar)
            continue;
        const auto* local = as<tlocalvarsym>(symbol);
        if (local->address_taken || local->var_type->needs_init_table() || local->default_const_sym)
            return false;
    }
    return true;
}

tnode* without_equal_conversions(tnode* node)
{
    while (node->kind == typeconvn && as<ttypeconvnode>(node)->conversion_kind == tc_equal)
        node = as<ttypeconvnode>(node)->left.get();
    return node;
}

class TailCallFinder {
public:
    TailCallFinder(const tprocdef& routine, Label start) : routine(routine), start(std::move(start)) {}

    // `statement` is the last one to run in the routine. True if a call in it was replaced.
    bool replace_in(NodePtr& statement) const
    {
        if (!statement)
            return false;
        switch (statement->kind) {
        case blockn: {
            tstatementnode* last = find_last_statement(*as<tblocknode>(statement));
            return last && replace_in(last->left);
        }
        case ifn: {
            const bool in_then_branch = replace_in(as<tifnode>(statement)->right);
            return replace_in(as<tifnode>(statement)->third) || in_then_branch;
        }
        case assignn: return replace_assignment(statement);
        default: return false;
        }
    }

private:
    bool replace_assignment(NodePtr& statement) const
    {
        const auto* assignment = as<tassignmentnode>(statement);
        const tsym* destination = loaded_symbol(without_equal_conversions(assignment->left.get()));
        tnode* source = without_equal_conversions(assignment->right.get());
        if (destination != routine.result_sym || source->kind != calln || as<tcallnode>(source)->routine != &routine)
            return false;
        statement = jump_with_arguments(*as<tcallnode>(source));
        first_pass_node_has_error(statement);
        return true;
    }

    // All arguments are computed before any parameter changes.
    NodePtr jump_with_arguments(tcallnode& call) const
    {
        BlockBuilder block;
        BlockBuilder stores;
        if (call.init_block)
            block.add(std::move(call.init_block));
        for (tcallparanode* argument = call.parameters(); argument; argument = argument->next()) {
            if (argument->symbol->var_options.has(vo_parent_frame))
                continue;
            NodePtr parameter = tloadnode::create(argument->symbol);
            parameter->flags.add(na_tailrec_param);
            const Temp value = block.add_temp(argument->left->result_def);
            block.assign(value, std::move(argument->left));
            stores.assign(std::move(parameter), temp_ref(value));
            stores.delete_temp(value);
        }
        block.add(stores.finish());
        block.add(tgotonode::create_to(start));

        // Never run, but the code generator must see the temporaries go.
        if (call.cleanup_block) {
            check_node_kinds(call.cleanup_block, {blockn, statementn, temprefn, tempdeleten, nothingn});
            block.add(std::move(call.cleanup_block));
        }
        return block.finish();
    }

    const tprocdef& routine;
    const Label start;
};

} // namespace

void do_tail_recursion(NodePtr& body, tprocdef& routine)
{
    if (!routine.result_sym || !can_reuse_frame(routine))
        return;
    auto start = tlabelnode::create(tnothingnode::create(), nullptr);
    if (!TailCallFinder(routine, start->label).replace_in(body))
        return;

    BlockBuilder block;
    block.add(std::move(start));
    block.add(std::move(body));
    body = block.finish();
    first_pass_node(body);
}
