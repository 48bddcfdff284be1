// Decides whether a unit comes from its unit file or from its source.
//
// The hard case is a cycle through implementation parts. When A's interface uses B and B's implementation uses A,
// then A is reached a second time before it has an interface. B has one by then, so A is reset and loaded or compiled
// again from its start, inside B; the outer attempt finds A compiled when it resumes, and gives up. Units that have
// already been resolved against a module which is reset are flagged, and resolved again or reloaded afterwards.
//
// Generics add a case. When B specialises a generic of A and is compiled in the middle of A's uses clauses, A has not
// read the bodies of the generic's methods yet. B is then parsed to its end and kept as it stands; once A is done,
// B compiles the methods of its specialisations and writes its files.
#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/hooks.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "parser/compile.h"
#include "parser/module/module_output.h"
#include "parser/module/package_sharing.h"
#include "parser/module/unit_module.h"
#include "parser/routine/specialised_methods.h"
#include "symbols/syms/variable_symbols.h"

#include <algorithm>
#include <utility>

namespace {

// Whether `unit` waits for `loader` through interface parts alone.
bool closes_interface_cycle(const tmodule& loader, const tmodule& unit)
{
    if (!loader.in_interface_part || !unit.in_interface_part)
        return false;
    // Reloading can bend the chain of requests into a ring.
    size_t steps_left = loaded_module_list.size();
    for (const tmodule* module = loader.requested_by; module && module->in_interface_part && steps_left > 0;
         module = module->requested_by, --steps_left)
        if (module == &unit)
            return true;
    return false;
}

// Whether a used unit's implementation counts, or its interface alone.
enum ChangeScope : uint8_t { change_in_interface, change_anywhere };

bool has_changed(const tused_unit& use, ChangeScope scope)
{
    return use.module->module_interface_checksum != use.interface_checksum ||
           (use.in_interface_part && scope == change_anywhere && use.module->module_checksum != use.checksum);
}

bool used_unit_checksums_changed(const tmodule& unit)
{
    return std::any_of(unit.uses_list.begin(), unit.uses_list.end(),
                       [](const tused_unit& use) { return has_changed(use, change_anywhere); });
}

// A unit that was only reached, never named, can disappear along with the last unit that handed on its definitions.
// The user's code then rests on definitions that are gone, as after a change of their checksums, so it is compiled
// again; a clean build would not look for the unit at all. The files that the search opens are kept for the load.
bool reached_unit_is_gone(const tused_unit& use)
{
    auto& reached = as<tppumodule>(*use.module);
    return use.reached_only && reached.state == mls_registered && !reached.unit_file_object &&
           !find_unit_files(reached, search_unit_file_or_source);
}

// False when the loading of `unit` ends here, because it is complete already or has to be compiled.
bool load_used_units(tppumodule& unit, ModulePart part)
{
    const bool of_interface = part == mp_interface;
    for (size_t i = 0; i < unit.uses_list.size(); ++i) {
        const tused_unit use = unit.uses_list[i];
        if (use.in_interface_part != of_interface)
            continue;
        if (reached_unit_is_gone(use)) {
            // Translations hold exactly the numbered texts, so this one has no number.
            emit_message_text(lvl_used, "Recompiling " + unit.real_module_name + ", unit " +
                                            use.module->real_module_name + " that reaches it was not found");
            unit.request_compile(rbr_checksum_changed);
            return false;
        }
        load_unit(*use.module);
        if (unit.state == mls_compiled)
            return false;
        use.module->add_dependent_unit(unit);
        if (has_changed(use, unit.module_flags.has(uf_release) ? change_in_interface : change_anywhere)) {
            emit_message_or_keep(unit.rejection_texts, msg::recompiling_checksum_changed, unit.real_module_name,
                                 use.module->real_module_name + (of_interface ? "" : " {impl}"));
            unit.request_compile(rbr_checksum_changed);
            return false;
        }
    }
    if (active_module != &unit)
        report_internal_error(200208187);
    return true;
}

void resolve_inline_bodies(tmodule& unit)
{
    for (tstoredsymtable* table : unit.own_tables())
        table->resolve_implementation_table_unitrefs();
}

// A program that takes a unit from a package reaches the unit's variables and type tables through the package's
// import table, like the variables that it imports from a library by name; the unit's own code in the package
// reaches them directly.
void import_packaged_variables(tppumodule& unit)
{
    if (is_taken_from_package(unit))
        take_unit_from_package(unit);
}

void load_dependencies(tppumodule& unit)
{
    unit.in_interface_part = true;
    if (!load_used_units(unit, mp_interface))
        return;
    transfer_interface_tables(unit, *unit.unit_file_object);
    unit.interface_done = true;
    unit.in_interface_part = false;

    read_implementation_entries(unit);
    unit.all_uses_known = true;
    if (!load_used_units(unit, mp_implementation))
        return;
    transfer_implementation_table(unit, *unit.unit_file_object);
    resolve_inline_bodies(unit);
    import_packaged_variables(unit);
}

// A unit file is of no use without the objects that hold the unit's code, which lie beside it. A unit that can be
// compiled again is, rather than leave every later link to fail; one that cannot is left to the linker to report.
void check_unit_objects(tppumodule& unit)
{
    if (!unit.sources_found || unit.module_flags.has_any({uf_release, uf_in_library, uf_no_link}))
        return;
    for (const tlinkcontaineritem& object : unit.link_unit_obj_files) {
        const std::string file = extract_file_path(unit.ppu_file_name) + extract_file_name(object.name);
        if (!check_file_exists(file, look_on_disk)) {
            // Translations hold exactly the numbered texts, so this one has no number.
            emit_message_text(lvl_used,
                              "Recompiling " + unit.real_module_name + ", its object file " + file + " was not found");
            unit.request_compile(rbr_object_missing);
            return;
        }
    }
}

void load_from_unit_file(tppumodule& unit)
{
    emit_message(msg::loading_unit, unit.module_name);
    // A reached unit has been searched for already.
    if (!unit.unit_file_object)
        find_unit_files(unit, search_unit_file_or_source);
    if (!unit.needs_compile)
        read_interface_entries(unit);
    if (!unit.needs_compile)
        check_unit_objects(unit);
    if (!unit.needs_compile)
        load_dependencies(unit);
    if (!unit.needs_compile)
        emit_message(msg::finished_loading_unit, unit.module_name);
    unit.unit_file_object.reset();
}

void report_missing_source(tppumodule& unit, const tmodule& user)
{
    for (const TCmdStrListItem* text : unit.rejection_texts)
        comment_hook({lvl_normal}, text->str);
    // The complaint belongs to the place where the unit is used.
    make_module_current(unit.requested_by);
    // The name may come from a damaged unit file.
    const std::string name = printable_text(unit.real_module_name);
    if (unit.rebuild_reason == rbr_no_unit_file)
        emit_message(msg::unit_not_found, name, printable_text(user.real_module_name));
    emit_message(msg::unit_has_no_sources, name);
}

// A unit compiled now would stop at its first check on errors that are not its own, and name itself. The module
// that made them, the one being compiled that asked for the unit, stops first, where it stands.
void stop_on_errors_of_user(tppumodule& unit)
{
    if (get_error_count() == 0)
        return;
    tmodule* compiled = unit.requested_by;
    for (size_t steps_left = loaded_module_list.size(); compiled && !is_being_compiled(*compiled) && steps_left > 0;
         --steps_left)
        compiled = compiled->requested_by;
    if (!compiled)
        return;
    make_module_current(compiled);
    stop_on_errors();
    make_module_current(&unit);
}

void compile_from_source(tppumodule& unit, const tmodule& user)
{
    stop_on_errors_of_user(unit);
    if (!unit.sources_found && !find_unit_files(unit, search_source_only))
        report_missing_source(unit, user);
    unit.rejection_texts.clear_linked_list();
    unit.flag_dependent_units_for_reload(&user);
    unit.reset();
    if (!is_being_compiled(unit))
        unit.state = mls_compile;
    compile_source_file(std::string(unit.main_source));
}

void begin_second_load(tppumodule& unit, const tmodule& user)
{
    emit_message(msg::second_load, unit.module_name);
    emit_message(msg::previous_unit_state, unit.module_name, module_state_name(unit.state));
    unit.flag_dependent_units_for_reload(&user);
    unit.reset();
    // Units of a cycle whose files tell each other that they are out of date can restart each other's loads for
    // ever, each inside the last. A load that has started over inside itself more often than there are modules goes
    // round, and the unit is compiled instead.
    if (unit.unfinished_loads > loaded_module_list.size()) {
        // Translations hold exactly the numbered texts, so this one has no number.
        emit_message_text(lvl_used, "Recompiling " + unit.real_module_name + ", its loads go round in a cycle");
        unit.request_compile(rbr_checksum_changed);
    }
    if (is_being_compiled(unit)) {
        emit_message(msg::setting_second_compile, unit.module_name);
        unit.state = mls_second_compile;
        unit.needs_compile = true;
    } else {
        unit.state = mls_second_load;
    }
}

void load_or_compile(tppumodule& unit, const tmodule& user)
{
    const scoped_value nesting(unit.unfinished_loads, unit.unfinished_loads + 1);
    const bool first_load = unit.state == mls_registered;
    if (first_load)
        unit.state = mls_load;
    else
        begin_second_load(unit, user);

    if (!unit.needs_compile)
        load_from_unit_file(unit);
    if (unit.needs_compile)
        compile_from_source(unit, user);
    else
        unit.state = mls_compiled;

    if (active_module != &unit)
        report_internal_error(200212282);
    if (unit.in_interface_part)
        report_internal_error(200212283);
    if (first_load)
        used_units_list.push_back(&unit);
    else
        reload_marked_units();
    if (unit.state == mls_compiled)
        compile_units_awaiting_generics(unit);
}

// Whether a unit that the references of `unit` lead into is itself being loaded again and has no tables yet. Its
// definitions are not there to be pointed at before it is done; the end of its load brings up to date the units that
// are still flagged.
bool references_unit_on_its_way(const tmodule& unit)
{
    const auto on_its_way = [](const tmodule* module) { return module && !module->global_symtable; };
    return std::any_of(unit.uses_list.begin(), unit.uses_list.end(),
                       [&](const tused_unit& use) { return on_its_way(use.module); }) ||
           std::any_of(unit.unitref_map.begin(), unit.unitref_map.end(), [&](const UnitRefMapEntry& entry) {
               return on_its_way(entry.module ? entry.module : find_unit_by_name(entry.module_name));
           });
}

// If the units that it uses still have the checksums that it knows, a flagged unit only needs new pointers into them.
bool try_resolve_again(tmodule& unit)
{
    emit_message(msg::forced_reloading);
    unit.needs_reload = false;
    // A unit that waits for generics has written nothing that its tables could be resolved from.
    if (!unit.global_symtable || unit.generics_awaited_from || used_unit_checksums_changed(unit))
        return false;
    if (!unit.interface_done || references_unit_on_its_way(unit)) {
        emit_message(msg::skipping_reresolving, unit.module_name);
        unit.needs_reload = unit.interface_done;
        return true;
    }
    emit_message(msg::reresolving_unit, unit.module_name);
    unit.global_symtable->resolve_table_unitrefs();
    // A unit that is still on its way has no references beyond those of its interface.
    if (unit.state == mls_compiled) {
        if (unit.local_symtable)
            unit.local_symtable->resolve_table_unitrefs();
        resolve_inline_bodies(unit);
    }
    // The units that were reset have forgotten who depends on them.
    for (const tused_unit& use : unit.uses_list) {
        const std::vector<tmodule*>& dependents = use.module->dependents_list;
        if (std::find(dependents.begin(), dependents.end(), &unit) == dependents.end())
            use.module->add_dependent_unit(unit);
    }
    return true;
}

void take_up_waiting_unit(tmodule& unit)
{
    // A unit that it uses has been compiled again meanwhile, and what it has rests on tables that are gone.
    if (unit.needs_reload)
        load_unit(unit);
    else
        finish_compiling_awaiting_unit(unit);
}

} // namespace

tppumodule& find_or_register_unit(tmodule& loader, const std::string& name, const std::string& in_file_name)
{
    const std::string upper_name = upper_shortstring(name);
    if (tmodule* known = find_unit_by_name(upper_name)) {
        if (closes_interface_cycle(loader, *known))
            emit_message(msg::circular_unit_reference, loader.real_module_name, known->real_module_name);
        return as<tppumodule>(*known);
    }
    emit_message(msg::registering_unit, printable_text(upper_name));
    return as<tppumodule>(add_loaded_module(std::make_unique<tppumodule>(&loader, name, in_file_name, module_unit)));
}

void load_unit(tmodule& module)
{
    auto& unit = as<tppumodule>(module);
    tmodule& user = *active_module;
    emit_message(msg::loading_unit_from, user.module_name, user.in_interface_part ? "interface" : "implementation",
                 unit.module_name);
    unit.requested_by = &user;
    if (unit.global_symtable && !unit.needs_reload)
        return;

    // What is loaded or compiled now may use the user, and record its checksums.
    compute_interface_crc(user);
    make_module_current(&unit);
    if (!unit.needs_reload || !try_resolve_again(unit))
        load_or_compile(unit, user);
    make_module_current(&user);
}

void compile_units_awaiting_generics(tmodule& home)
{
    // Waiting units take the checksums of a complete file.
    if (home.generics_awaited_from)
        return;
    // Finishing may register further modules.
    for (size_t i = 0; i < loaded_module_list.size(); ++i) {
        auto& unit = as<tppumodule>(*loaded_module_list[i]);
        if (unit.generics_awaited_from != &home)
            continue;
        take_up_waiting_unit(unit);
    }
}

void finish_units_left_waiting()
{
    const scoped_value last_call(generics_may_still_come, false);
    for (size_t i = 0; i < loaded_module_list.size(); ++i)
        if (loaded_module_list[i]->generics_awaited_from)
            take_up_waiting_unit(*loaded_module_list[i]);
}

void reload_marked_units()
{
    // Loading may register further modules.
    for (size_t i = 0; i < loaded_module_list.size(); ++i)
        if (loaded_module_list[i]->needs_reload)
            load_unit(*loaded_module_list[i]);
}
