// Compiles a unit.
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "codegen/routine/entry_exit.h"
#include "codegen/tables/resource_strings.h"
#include "debuginfo/debug_info.h"
#include "link/import_export.h"
#include "link/resources.h"
#include "parser/module/exports_section.h"
#include "parser/module/module_output.h"
#include "parser/module/module_parser.h"
#include "parser/module/module_parts.h"
#include "parser/module/module_tables.h"
#include "parser/module/package_sharing.h"
#include "parser/module/unit_module.h"
#include "parser/module/uses_clause.h"
#include "parser/parser_base.h"
#include "parser/routine/declaration_loop.h"
#include "parser/routine/specialised_methods.h"
#include "parser/types/type_tables.h"
#include "scanner/scanner.h"
#include "symbols/symbol.h"

#include <unordered_map>

namespace {

// A unit that does not wait for generics writes the methods of its specialisations, then its initialization and
// finalization. One that waits keeps the two routines, parsed, until the methods are done, so that its code comes out
// in the same order.
struct ModuleRoutines {
    RoutinePtr initialization;
    RoutinePtr finalization;
};
std::unordered_map<const tmodule*, ModuleRoutines> routines_awaiting_generics;

void generate_module_routines(ModuleRoutines routines)
{
    generate_module_routine(std::move(routines.initialization));
    generate_module_routine(std::move(routines.finalization));
}

void generate_routines_awaiting_generics(const tmodule& unit)
{
    const auto waiting = routines_awaiting_generics.find(&unit);
    if (waiting == routines_awaiting_generics.end())
        return;
    ModuleRoutines routines = std::move(waiting->second);
    routines_awaiting_generics.erase(waiting);
    generate_module_routines(std::move(routines));
}

// A file name need only show the first characters of a long unit name.
bool is_legal_unit_name(std::string_view declared, std::string_view registered, std::string_view file_base)
{
    if (registered.size() > short_unit_name_length && registered != declared)
        return false;
    return declared == file_base || declared.substr(0, short_unit_name_length) == file_base;
}

void name_unit(tmodule& unit)
{
    name_output_files();
    const std::string registered_name = unit.module_name;
    unit.set_module_name(token_text_as_written);
    if (active_settings.has(gs_check_unit_name) &&
        !is_legal_unit_name(unit.module_name, registered_name, upper_shortstring(extract_base_name(unit.file_name))))
        emit_message(msg::illegal_unit_name, unit.real_module_name);
    if (unit.module_name == "SYSTEM")
        active_settings.set(ms_compile_system);
}

void parse_unit_header(tmodule& unit)
{
    if (active_settings.has(df_mac))
        unit.mode_switch_allowed = false;
    expect_token(tk_unit);
    if (cur_token == tk_id)
        name_unit(unit);
    if (target_supports_exports())
        active_export_library->prepare_exports(unit.real_module_name);
    expect_token(tk_id);
    expect_token(tk_semicolon);
    expect_token(tk_interface);
    close_module_header();

    // The units that support a mode cannot be compiled with their own support.
    if (unit.module_name == "OMNAR")
        active_settings.mode_switches.remove(df_array_of_const);
    if (unit.module_name == "DOVRIN")
        active_settings.mode_switches.remove(df_mac);
}

void export_macros(tmodule& unit)
{
    unit.global_macro_symtable = tmacrosymtable::create(tabkind_exportedmacro);
    for (tsym* macro : unit.local_macro_symtable->sym_list)
        unit.global_macro_symtable->add_symbol(as<tmacro>(macro)->duplicate_macro());
}

// False when a second compilation has finished the unit.
bool parse_interface(tmodule& unit)
{
    const bool is_system = active_settings.has(ms_compile_system);
    emit_message(msg::loading_interface_units, unit.module_name);
    parsing_interface = true;
    // To other units a global table means a complete interface, so it is published only at the end.
    tglobalsymtable* table = tglobalsymtable::create(unit.real_module_name, unit.map_index);
    unit.local_symtable = table;
    declare_module_name();
    if (!add_default_units() || (!is_system && !parse_uses_clause()))
        return false;
    enter_used_units();

    emit_message(msg::parsing_interface, unit.real_module_name);
    scope_stack->push_table(table);
    parse_interface_declarations();
    scope_stack->pop_table(table);
    unit.global_symtable = std::exchange(unit.local_symtable, nullptr);
    if (active_settings.has(df_mac))
        export_macros(unit);
    stop_on_errors();

    if (!is_system)
        close_interface_checksums(unit);
    unit.in_interface_part = false;
    unit.interface_done = true;
    reload_marked_units();
    return unit.state != mls_compiled;
}

// Gives the unit's initialization, or null if it has none.
RoutinePtr parse_implementation_block(tmodule& unit)
{
    emit_message(msg::parsing_implementation, unit.module_name);
    RoutinePtr routine = create_initialization_routine();
    parse_routine_block(*routine);
    unit.main_file_position = routine->info->entry_position;
    if (!routine->routine_tree) {
        release_module_routine(std::move(routine));
        return nullptr;
    }
    unit.module_flags.add(uf_init);
    return routine;
}

bool parse_implementation(tmodule& unit)
{
    const bool has_implementation = !(active_settings.has(df_mac) && accept_token(tk_end));
    parsing_interface = false;
    create_static_table();
    if (has_implementation) {
        expect_token(tk_implementation);
        emit_message(msg::loading_implementation_units, unit.module_name);
        if (!parse_uses_clause())
            return false;
    }
    unit.all_uses_known = true;
    enter_used_units();
    scope_stack->push_table(unit.global_symtable);
    scope_stack->push_table(unit.local_symtable);

    // Both routines are parsed before either is generated: only then is it known which globals they share.
    RoutinePtr initialization = has_implementation ? parse_implementation_block(unit) : nullptr;
    generate_specialised_method_bodies();
    const bool has_managed_variables = has_managed_global_variables();
    if ((has_managed_variables || unit_needs_package_start()) && !initialization)
        initialization = create_implicit_initialization();
    ModuleRoutines routines{std::move(initialization), parse_finalization(has_managed_variables)};
    if (unit.generics_awaited_from)
        routines_awaiting_generics[&unit] = std::move(routines);
    else
        generate_module_routines(std::move(routines));

    scope_stack->pop_table(unit.local_symtable);
    scope_stack->pop_table(unit.global_symtable);
    expect_token(tk_point);
    return true;
}

void check_declarations(tmodule& unit)
{
    if (get_error_count() == 0) {
        unit.global_symtable->check_forward_declarations();
        unit.global_symtable->report_unused_private_members();
        unit.global_symtable->drop_foreign_overloads();
        check_static_table();
    }
    stop_on_errors();
}

void write_unit_data(tmodule& unit)
{
    for (tstoredsymtable* table : unit.own_tables())
        generate_interface_wrappers(active_asm_data->lists[al_procedures], *table);
    for (tstoredsymtable* table : unit.own_tables())
        write_type_tables(*table);
    write_threadvar_list();
    generate_resource_strings();
    write_package_start();
    if (active_settings.has(ms_debug_info))
        active_debug_writer->write_module_debuginfo();
    write_import_library();
}

void write_unit_output(tmodule& unit)
{
    if (module_has_code()) {
        create_module_object();
    } else {
        unit.module_flags.add(uf_no_link);
        unit.module_flags.remove(uf_has_debuginfo);
        // Bringing a resource may be all that the unit is for.
        stop_on_errors();
        compile_resource_files();
    }
    stop_on_errors();

    // Sums that were never computed have been seen by nobody, and cannot have changed.
    const bool sums_computed = !std::exchange(unit.interface_checksums_pending, false);
    const UnitChecksums promised{unit.module_checksum, unit.module_interface_checksum};
    depend_on_units_of_specialised_generics(unit);
    depend_on_reached_units(unit);
    write_unit_file(unit);
    if (!active_settings.has(ms_compile_system) && sums_computed &&
        unit.module_interface_checksum != promised.interface_checksum)
        emit_message(msg::interface_crc_changed, unit.ppu_file_name);
    settle_provisional_checksums(unit, promised);
}

// From here on the unit is complete.
void finish_unit(tmodule& unit)
{
    check_declarations(unit);
    check_implicit_variants();
    write_unit_data(unit);
    write_unit_output(unit);
    for (tstoredsymtable* table : unit.own_tables()) {
        table->drop_foreign_overloads();
        free_routine_local_tables(*table);
    }
    stop_on_errors();
    emit_message(msg::finished_compiling_unit, unit.module_name);
}

// What the unit has lacks methods of the generics that it specialises; no file may pass for its output, and the
// checks wait for the complete unit. Until the generics are complete, the unit is kept as it stands at its end.
void await_generics(tmodule& unit)
{
    stop_on_errors();
    // Its users record its checksums meanwhile.
    compute_interface_crc(unit);
    unit.settings_while_awaiting = active_settings;
    unit.position_while_awaiting = active_file_position;
}

} // namespace

void compile_unit()
{
    tmodule& unit = *active_module;
    parse_unit_header(unit);
    if (!parse_interface(unit) || !parse_implementation(unit))
        return;
    if (unit.generics_awaited_from)
        await_generics(unit);
    else
        finish_unit(unit);
}

void finish_unit_awaiting_generics()
{
    tmodule& unit = *active_module;
    active_settings = *unit.settings_while_awaiting;
    // What is said from here on is said at the unit's end, as when it does not wait.
    active_file_position = active_token_position = unit.position_while_awaiting;
    system_unit_table = find_unit_by_name("SYSTEM")->global_symtable;
    enter_used_units();
    scope_stack->push_table(unit.global_symtable);
    scope_stack->push_table(unit.local_symtable);
    // Where the methods were compiled in the first place: behind the implementation.
    cur_token = tk_point;
    generate_specialised_method_bodies();
    if (!unit.generics_awaited_from)
        generate_routines_awaiting_generics(unit);
    scope_stack->pop_table(unit.local_symtable);
    scope_stack->pop_table(unit.global_symtable);
    if (unit.generics_awaited_from)
        await_generics(unit);
    else
        finish_unit(unit);
}
