// The list of modules, what they know of each other, and the numbers by which unit files refer to other units.
#include "symbols/module.h"

#include "base/messages.h"
#include "symbols/symbol.h"

// Keeps the registry of modules, records which units use which, and translates registry positions
// into the small numbers that unit files hold. Registration fixes a module's `map_index`, and
// update_unit_map extends a module's own map to match before entries are looked up by that index.
// Uses lists lead from a user to the units it uses and feed the transitive search; dependents
// lists lead the other way and carry the reload flags.
tmodule* active_module = nullptr;
tmodule* program_module = nullptr;
std::vector<std::unique_ptr<tmodule>> loaded_module_list;
std::vector<tmodule*> used_units_list;

tmodule& add_loaded_module(std::unique_ptr<tmodule> module)
{
    // Taken before the append, so it equals the position the module is about to get.
    module->map_index = static_cast<int32_t>(loaded_module_list.size());
    return *loaded_module_list.emplace_back(std::move(module));
}

tmodule* find_module_by_symtable(const TSymtable* table)
{
    for (const auto& module : loaded_module_list)
        if (module->global_symtable == table || module->local_symtable == table)
            return module.get();
    return nullptr;
}

tmodule* find_present_module_by_symtable(const TSymtable* table)
{
    if (!table)
        return nullptr;
    tmodule* module = find_module_by_symtable(table);
    return module ? module : find_unit_by_name(table->name);
}

tmodule* find_unit_by_name(std::string_view upper_name)
{
    for (const auto& module : loaded_module_list)
        if (module->module_is_unit && module->module_name == upper_name)
            return module.get();
    return nullptr;
}

std::vector<tstoredsymtable*> tmodule::own_tables() const
{
    std::vector<tstoredsymtable*> tables{global_symtable, local_symtable};
    std::erase(tables, nullptr);
    return tables;
}

tused_unit& tmodule::add_used_unit(tmodule& unit, UsesNaming naming, tunitsym* unit_symbol)
{
    tused_unit use{&unit, unit_symbol, naming == uses_named, in_interface_part, naming == uses_reached};
    // A unit that is not compiled yet has no final checksums to note; the fields then stay 0 until
    // record_checksums is called on the use.
    if (unit.state == mls_compiled)
        use.record_checksums();
    return uses_list.emplace_back(use);
}

void tused_unit::record_checksums()
{
    checksum = module->module_checksum;
    interface_checksum = module->module_interface_checksum;
}

void tmodule::add_dependent_unit(tmodule& dependent)
{
    if (!dependent.module_is_unit)
        return;
    emit_message(msg::adding_dependency, dependent.module_name, module_name);
    dependents_list.push_back(&dependent);
}

bool tmodule::may_use_transitively(const tmodule& goal) const
{
    // Each module is queued at most once, so cycles between units end the search instead of
    // prolonging it.
    std::unordered_set<const tmodule*> seen{this};
    std::vector<const tmodule*> pending{this};
    while (!pending.empty()) {
        const tmodule* module = pending.back();
        pending.pop_back();
        // The uses still unread might include the goal, so the cautious answer is true.
        if (!module->all_uses_known)
            return true;
        for (const tused_unit& use : module->uses_list) {
            if (use.reached_only)
                continue;
            // Tested before the `seen` check, so a module can find itself: if A uses B and B uses
            // A, asking A about A gives true.
            if (use.module == &goal)
                return true;
            if (seen.insert(use.module).second)
                pending.push_back(use.module);
        }
    }
    return false;
}

void tmodule::flag_dependent_units_for_reload(const tmodule* caller)
{
    for (tmodule* dependent : dependents_list) {
        // Being the caller spares a dependent only while it is unfinished; a caller that is
        // already compiled is flagged like the others.
        if (dependent == caller && dependent->state != mls_compiled) {
            emit_message(msg::no_reload_is_caller, dependent->module_name);
        } else if (dependent->state == mls_second_compile) {
            emit_message(msg::no_reload_in_second_compile, dependent->module_name);
        } else {
            dependent->needs_reload = true;
            emit_message(msg::flagged_for_reload, dependent->module_name);
        }
    }
}

void tmodule::report_unused_units() const
{
    for (const tused_unit& use : uses_list) {
        const tmodule& unit = *use.module;
        // Uses that the source does not name are skipped, which matters below too: `used_sym` may
        // be null for them.
        if (!unit.global_symtable || !use.named_in_uses)
            continue;
        const auto index = static_cast<size_t>(unit.map_index);
        if (index >= loaded_unit_map.size() || loaded_unit_map[index].module != &unit)
            report_internal_error(200501157);
        // Initialisation or finalisation code takes effect without any symbol being referenced, so
        // such a unit counts as used.
        if (loaded_unit_map[index].ref_count == 0 && !unit.module_flags.has_any({uf_init, uf_finalize}))
            emit_message_at(use.used_sym->decl_pos, msg::unit_not_used, unit.real_module_name, real_module_name);
    }
}

void tmodule::update_unit_map()
{
    // Only the tail is added, so reference counts and numbers already given out survive: with 3
    // entries and 5 modules, positions 3 and 4 are appended.
    for (size_t index = loaded_unit_map.size(); index < loaded_module_list.size(); ++index)
        loaded_unit_map.push_back({.module = loaded_module_list[index].get()});
}

int32_t tmodule::map_unit_to_unitref_index(int32_t unit_map_index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    if (static_cast<size_t>(unit_map_index) >= loaded_unit_map.size())
        report_internal_error(2005011511);
    UnitMapEntry& entry = loaded_unit_map[unit_map_index];
    // Numbers follow first use: if map entries 4 and then 2 are the first requested, they get 0
    // and 1, and keep them on later requests.
    if (entry.unitref_index < 0) {
        entry.unitref_index = static_cast<int32_t>(unitref_map.size());
        unitref_map.push_back({entry.module, entry.module->module_name});
    }
    return entry.unitref_index;
}

// A reference to a unit that is not there can only come from a damaged file.
tmodule* tmodule::resolve_unitref_unit(int32_t unitref_index)
{
    if (static_cast<size_t>(unitref_index) >= unitref_map.size())
        report_damaged_unit_file();
    UnitRefMapEntry& entry = unitref_map[unitref_index];
    // The module found is stored in the entry, so the search by name runs once for each unit that
    // is found.
    if (!entry.module)
        entry.module = find_unit_by_name(entry.module_name);
    if (!entry.module)
        report_damaged_unit_file();
    return entry.module;
}

void tmodule::add_external_import(std::string_view library, std::string_view symbol, ImportKey key, ImportedSymbol what,
                                  int32_t ordinal)
{
    // The sign carries the kind of import: ordinal 7 is stored as 7 when it alone is the key, and
    // as -7 when it is a hint beside the name. Widening first keeps the negation of the smallest
    // 32-bit value from overflowing.
    const auto stored_ordinal = static_cast<int32_t>(key == key_ordinal_only ? int64_t{ordinal} : -int64_t{ordinal});
    import_libraries.find_or_add(library).add_symbol(symbol, stored_ordinal, what == symbol_variable);
}
