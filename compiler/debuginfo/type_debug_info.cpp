// The walks over symbols and types that the debug formats share, and what they ask about variables.
#include "debuginfo/type_debug_info.h"

#include "symbols/module.h"
#include "symbols/param_manager.h"

namespace {

void add_table_comment(TAsmList& list, const std::string& heading, const TSymtable& table)
{
    if (table.table_kind == tabkind_global)
        list.concat(
            create_comment(heading + " unit " + table.name + " has index " + std::to_string(table.module_index)));
    else if (table.table_kind == tabkind_static)
        list.concat(create_comment(heading + " Staticsymtable"));
}

} // namespace

DebugState TypeDebugInfo::state_of(const tdef* def) const
{
    const auto found = def_states.find(def);
    return found == def_states.end() ? dbg_unreferenced : found->second;
}

void TypeDebugInfo::mark_referenced(tdef* def)
{
    // A type is queued when it first gets a state. One that is being written or has been written
    // stays out of the queue.
    if (def_states.try_emplace(def, dbg_referenced).second)
        defs_to_write.push_back(def);
}

void TypeDebugInfo::postpone(tdef* def)
{
    // With the old state still in place, mark_referenced would not queue the type again.
    def_states.erase(def);
    mark_referenced(def);
}

void TypeDebugInfo::write_def_debuginfo(TAsmList& list, tdef* def)
{
    // No reference is asked for here, unlike in the walk over a table. The comparison relies on
    // dbg_written coming after dbg_writing.
    if (!def || state_of(def) >= dbg_writing)
        return;
    // This has to come before describe_def: a type that leads back to itself then stops at the
    // test above and does not recurse without end.
    set_state(def, dbg_writing);
    describe_def(list, *def);
    // After postpone the state is dbg_referenced again and has to stay so, or the queue would pass
    // over the type.
    if (state_of(def) == dbg_writing)
        set_state(def, dbg_written);
}

void TypeDebugInfo::write_symtable_defs_debuginfo(TAsmList& list, const TSymtable& table)
{
    add_table_comment(list, "Defs - Begin", table);
    for (tdef* def : table.def_list)
        if (state_of(def) == dbg_referenced)
            write_def_debuginfo(list, def);
    add_table_comment(list, "Defs - End", table);
}

void TypeDebugInfo::write_module_defs(TAsmList& list)
{
    // The walk over a table misses types that are referred to only later, so write_remaining_defs
    // has to come last.
    write_used_units_defs(list, *active_module);
    for (const TSymtable* table : active_module->own_tables())
        write_symtable_defs_debuginfo(list, *table);
    write_remaining_defs(list);
}

// Each unit once, and after those that it uses.
void TypeDebugInfo::write_used_units_defs(TAsmList& list, const tmodule& module)
{
    for (const tused_unit& use : module.uses_list) {
        const tmodule& unit = *use.module;
        // A reached unit is always used by a unit that names it too, and comes in that unit's turn.
        if (use.reached_only || !visited_units.insert(&unit).second)
            continue;
        // The unit is already in visited_units, so units that use each other do not recurse
        // without end.
        write_used_units_defs(list, unit);
        if (unit.global_symtable)
            write_symtable_defs_debuginfo(list, *unit.global_symtable);
    }
}

void TypeDebugInfo::write_remaining_defs(TAsmList& list)
{
    // Describing a type can queue others, so each batch is moved out of the vector before the loop
    // runs over it, and this goes on until a batch adds nothing. A postponed type comes up again
    // in a later batch, when its ancestor is no longer half written.
    while (!defs_to_write.empty())
        for (tdef* def : std::exchange(defs_to_write, {}))
            write_def_debuginfo(list, def);
}

void TypeDebugInfo::write_symbol_debuginfo(TAsmList& list, tsym& sym)
{
    if (written_symbols.insert(&sym).second)
        describe_symbol(list, sym);
}

void TypeDebugInfo::write_symtable_symbols_debuginfo(TAsmList& list, const TSymtable& table)
{
    add_table_comment(list, "Syms - Begin", table);
    for (tsym* sym : table.sym_list)
        if (!sym->sym_options.has(sp_hidden))
            write_symbol_debuginfo(list, *sym);
    add_table_comment(list, "Syms - End", table);
}

// The routine is entered as written only after the other tests have passed, so a refusal leaves no
// trace. A second claim for the same routine fails.
bool TypeDebugInfo::claim_routine(const tprocdef& routine)
{
    // The items of a unit that was compiled earlier in this run are gone.
    return routine.code_start_item && find_unit_symtable(routine.owner)->belongs_to_current_module() &&
           written_routines.insert(&routine).second;
}

std::vector<const TSymtable*> tables_of_routine(const tabstractprocdef& routine)
{
    // Parameters come before locals, and write_routine_stabs writes its stabs in this order.
    // Either table may be missing.
    std::vector<const TSymtable*> tables;
    for (const TSymtable* table : {routine.get_symtable(dt_parameters), routine.get_symtable(dt_locals)})
        if (table && !table->is_unit_level())
            tables.push_back(table);
    return tables;
}

tfieldvarsym* as_instance_field(tsym* member)
{
    const bool is_field = member && member->sym_kind == symkind_fieldvar && !member->sym_options.has(sp_static);
    return is_field ? as<tfieldvarsym>(member) : nullptr;
}

bool introduces_vmt_pointer(const tobjectdef& object)
{
    return object.object_options.has(oo_vmt_pointer) &&
           !(object.parent && object.parent->object_options.has(oo_vmt_pointer));
}

// The order of the tests counts: a static variable that is kept in a register is reported as
// home_register. A location that fits none of the tests gives home_none, and the variable gets no
// stab.
VariableHome home_of(const tabstractnormalvarsym& variable)
{
    static constexpr enum_set<tlocationkind> register_kinds{LOC_REG, LOC_CREG, LOC_FPUREG, LOC_CFPUREG};
    if (variable.var_options.has(vo_external))
        return home_none;
    if (register_kinds.has(variable.location.loc))
        return home_register;
    if (variable.sym_kind == symkind_staticvar)
        return home_static;
    return variable.location.loc == LOC_REF ? home_frame : home_none;
}

bool holds_address(const tabstractnormalvarsym& variable)
{
    if (variable.sym_kind != symkind_paravar || variable.var_options.has(vo_no_register))
        return false;
    const tcallingconvention convention = as<tabstractprocdef>(variable.owner->owner_def)->calling_convention;
    return parameter_manager->push_param_by_address(variable.param_kind, variable.var_type, convention);
}

// Null means that write_result_stabs has nothing to write: there is no result symbol, the result
// is unused, or it lives outside the frame, as in a register.
const tabstractnormalvarsym* result_in_frame(const tprocdef& routine)
{
    const auto* result = as<tabstractnormalvarsym>(routine.result_sym);
    return result && result->ref_count > 0 && home_of(*result) == home_frame ? result : nullptr;
}

// The caller then has the address of the result in the frame, not its value, and has to describe a
// pointer.
bool returns_by_address(const tprocdef& routine)
{
    return parameter_manager->result_in_hidden_param(routine.result_def, routine.calling_convention);
}
