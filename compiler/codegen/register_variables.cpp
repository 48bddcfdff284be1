#include "codegen/register_variables.h"

#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "nodes/call/call_node.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <algorithm>

namespace {

tvaluelocation* symbol_location(tsym* symbol)
{
    const bool has_location = symbol && (symbol->sym_kind == symkind_staticvar ||
                                         symbol->sym_kind == symkind_localvar || symbol->sym_kind == symkind_paravar);
    return has_location ? &as<tabstractnormalvarsym>(symbol)->location : nullptr;
}

bool is_register_variable(const tvaluelocation& location)
{
    return location.loc == LOC_CREG || location.loc == LOC_CFPUREG;
}

} // namespace

tvaluelocation* variable_location_of(tnode& node)
{
    if (node.kind == temprefn) {
        ttemprecord& temp = *as<ttemprefnode>(node).temp;
        return temp.flags.has(ti_valid) ? &temp.location : nullptr;
    }
    // A variable of an enclosing routine is not this routine's to move.
    return node.kind == loadn && !as<tloadnode>(node).left ? symbol_location(as<tloadnode>(node).symbol) : nullptr;
}

void rename_register_var(TAsmList& list, NodePtr& node, RenamedValue renamed)
{
    tvaluelocation& value = node->location;
    if (!is_register_variable(value) || !in_straight_line_code())
        return;

    tnode* source = node.get();
    while (source->kind == typeconvn)
        source = as<tunarynode>(source)->left.get();
    tvaluelocation* variable = variable_location_of(*source);
    if (!variable || variable->loc != value.loc || variable->reg != value.reg || variable->reg_hi != value.reg_hi)
        return;

    const tvaluelocation fresh = new_register_location(list, variable->loc, variable->size);
    if (renamed == value_copied && in_fpu_register(fresh))
        code_generator->move_fpu_reg_to_reg(list, fresh.size, fresh.size, variable->reg, fresh.reg);
    else if (renamed == value_copied && needs_register_pair(fresh.size))
        code_generator64->move_reg64_to_reg64(list, register_pair_of(*variable), register_pair_of(fresh));
    else if (renamed == value_copied)
        code_generator->move_reg_to_reg(list, fresh.size, fresh.size, variable->reg, fresh.reg);
    *variable = fresh;
    value.reg = fresh.reg;
    value.reg_hi = fresh.reg_hi;
}

// Without the optimisation there are only temporaries, which are kept alive until they are deleted; with a goto in
// the routine, variables live from its beginning to its end.
void LoopRegisters::collect(NodePtr& tree)
{
    if (!active_settings.has(opt_regvar) || active_procedure_info->flags.has(rf_goto_used))
        return;
    foreach_node(tree, [this](NodePtr& node) {
        add(variable_location_of(*node));
        collect_hidden_uses(*node);
    });
}

// What code generation reads although no load node of the walk says so.
void LoopRegisters::collect_hidden_uses(tnode& node)
{
    if (node.kind == calln) {
        collect(as<tcallnode>(node).result_destination);
    } else if (node.kind == loadparentfpn) {
        add(symbol_location(active_procedure_info->procdef->para_table->find_by_key("parentfp")));
    } else if (node.kind == vecn && node.local_switches.has(ls_range_checks)) {
        const tsym* array = loaded_symbol(as<tvecnode>(node).left->actual_target());
        if (array && array->sym_kind == symkind_paravar)
            add(symbol_location(find_high_parameter(*as<tparavarsym>(array))));
    }
}

void LoopRegisters::add(const tvaluelocation* location)
{
    if (!location || !is_register_variable(*location))
        return;
    registers.push_back(location->reg);
    if (location->reg_hi != reg_none)
        registers.push_back(location->reg_hi);
}

void LoopRegisters::sync(TAsmList& list)
{
    std::sort(registers.begin(), registers.end());
    registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
    for (tregcode reg : registers)
        code_generator->emit_register_sync(list, reg);
}
