// What stabs and DWARF share: only the types that the module's symbols reach are described, so a writer first goes
// through the symbols, noting each type that it mentions, and then writes the noted types, which mention further ones.
//
// Definitions are shared by all modules of a run, so whatever a writer knows about one is kept in the writer.
#pragma once

#include "asm/list.h"
#include "debuginfo/debug_info.h"
#include "symbols/def.h"
#include "symbols/symbol.h"
#include "symbols/symtable.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

enum DebugState : uint8_t { dbg_unreferenced, dbg_referenced, dbg_writing, dbg_written };

class TypeDebugInfo : public TDebugInfo {
protected:
    /// Adds the description of a definition whose state is `dbg_writing`.
    virtual void describe_def(TAsmList& list, tdef& def) = 0;
    virtual void describe_symbol(TAsmList& list, tsym& sym) = 0;

    DebugState state_of(const tdef* def) const;
    void set_state(const tdef* def, DebugState state) { def_states[def] = state; }
    /// Notes that the definition has to be written, unless that is known already.
    void mark_referenced(tdef* def);
    /// Takes back a definition that is being written, for a later attempt.
    void postpone(tdef* def);

    /// Once for each definition; null is accepted.
    void write_def_debuginfo(TAsmList& list, tdef* def);
    /// Those that have been referenced.
    void write_symtable_defs_debuginfo(TAsmList& list, const TSymtable& table);
    /// All referenced definitions: unit by unit, then those that were mentioned only after their table's turn.
    void write_module_defs(TAsmList& list);

    /// Once for each symbol.
    void write_symbol_debuginfo(TAsmList& list, tsym& sym);
    void write_symtable_symbols_debuginfo(TAsmList& list, const TSymtable& table);

    /// True, once, for a routine whose code is in this module.
    bool claim_routine(const tprocdef& routine);

private:
    void write_used_units_defs(TAsmList& list, const tmodule& module);
    void write_remaining_defs(TAsmList& list);

    std::unordered_map<const tdef*, DebugState> def_states;
    std::vector<tdef*> defs_to_write;
    std::unordered_set<const tsym*> written_symbols;
    std::unordered_set<const tprocdef*> written_routines;
    std::unordered_set<const tmodule*> visited_units;
};

/// The parameter table, then the local one. A main block has none of its own: it uses the table of its module.
std::vector<const TSymtable*> tables_of_routine(const tabstractprocdef& routine);
/// The symbol as an instance field, or null.
tfieldvarsym* as_instance_field(tsym* member);
/// Whether an object type adds the pointer to the virtual method table, rather than inheriting it.
bool introduces_vmt_pointer(const tobjectdef& object);

enum VariableHome : uint8_t { home_none, home_register, home_frame, home_static };

/// `home_none` for a variable that is not described: it is external, or has been given no place.
VariableHome home_of(const tabstractnormalvarsym& variable);
/// Whether the variable is a parameter whose place holds the address of the value.
bool holds_address(const tabstractnormalvarsym& variable);
/// The result variable of a function, if it is used and lives in the frame; else null.
const tabstractnormalvarsym* result_in_frame(const tprocdef& routine);
/// Whether the caller provides the memory for the result, so that the result variable holds an address.
bool returns_by_address(const tprocdef& routine);
