// A package is a shared library made of units. It has no code of its own: it exports everything that the units of
// its contains clause define, and their unit files are rewritten so that programs link against the package instead
// of the object files.
//
// The trap is the run-time library. The units that a package only stands on (the system unit above all, with the
// library's entry point) are linked into it and started by it when it is loaded, and it exports them as well, so that
// a program can take them from it instead of having a run-time library of its own. Their unit files are not
// rewritten in place: those of the installed run-time units would then send every later program to the package. A
// copy goes beside the package's units instead, which says that the package starts the unit itself, so that a
// program that takes it from there leaves it out of its own table. The contained units are started by the package
// in the same way, after the units that they stand on: a program and a library that both take a unit from the
// package share its variables, so neither may start it again. The package's own table leaves out only what it takes
// from another package.
#include "arm/wince_stub.h"
#include "asm/asm_data.h"
#include "asm/imported_data.h"
#include "base/files/file_names.h"
#include "base/hooks.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/text/text.h"
#include "debuginfo/debug_info.h"
#include "link/import_export.h"
#include "link/linker.h"
#include "nodes/basic_nodes.h"
#include "parser/module/exports_section.h"
#include "parser/module/module_output.h"
#include "parser/module/module_parser.h"
#include "parser/module/module_parts.h"
#include "parser/module/module_tables.h"
#include "parser/module/package_mixing.h"
#include "parser/module/package_sharing.h"
#include "parser/module/package_unit_files.h"
#include "parser/module/unit_module.h"
#include "parser/module/uses_clause.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

void parse_package_header(tmodule& package)
{
    expect_token(tk_id);
    package.set_module_name(token_text_as_written);
    active_export_library->prepare_exports(package.real_module_name);
    if (target_has(tf_library_needs_pic))
        active_settings.set(ms_pic);
    expect_token(tk_id);
    expect_token(tk_semicolon);
    close_module_header();
}

using ModuleList = std::vector<const tmodule*>;

bool is_in(const ModuleList& modules, const tmodule* module)
{
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

// What the package links and exports: every unit that it loads, unless it takes that one from another package.
ModuleList held_units()
{
    ModuleList held;
    for (const tmodule* unit : used_units_list)
        if (!is_taken_from_package(*unit))
            held.push_back(unit);
    return held;
}

// What the package's own table leaves to the packages that it stands on.
ModuleList units_started_elsewhere()
{
    ModuleList elsewhere;
    for (const tmodule* unit : used_units_list)
        if (is_taken_from_package(*unit))
            elsewhere.push_back(unit);
    return elsewhere;
}

// A unit file that is in a library already cannot be contained, and the copies of an earlier build of this package
// would have it take units from itself.
void refuse_units_in_library(const tmodule& package, const ModuleList& contained)
{
    for (const tmodule* unit : used_units_list)
        if (is_in(contained, unit) || package_of_unit(*unit) == package.module_name)
            refuse_unit_in_library(unit->ppu_file_name, unit->module_flags.has(uf_in_library));
}

// Before anything is loaded or written, so that nothing is left behind.
void refuse_target_without_packages()
{
    if (target_has_packages())
        return;
    emit_message(msg::packages_unsupported, active_target_record.name);
    stop_on_errors();
}

ModuleList parse_contains_clause()
{
    ModuleList contained;
    if (!accept_token(tk_contains))
        return contained;
    do {
        if (cur_token == tk_id && add_default_unit(std::string(token_text)))
            contained.push_back(active_module->uses_list.back().module);
        expect_token(tk_id);
    } while (accept_token(tk_comma));
    expect_token(tk_semicolon);
    return contained;
}

ModuleList parse_package(tmodule& package)
{
    parse_package_header(package);
    package.in_interface_part = false;
    package.interface_done = true;
    create_static_table();
    std::ignore = add_default_units();
    const ModuleList contained = parse_contains_clause();
    finish_units_left_waiting();
    enter_used_units();
    declare_module_name();
    emit_message(msg::parsing_implementation, package.main_source);
    expect_token(tk_end);
    expect_token(tk_point);
    if (get_error_count() == 0)
        check_static_table();
    return contained;
}

// The system unit's library entry calls this when the package is loaded; it starts the units that the package
// holds.
void generate_package_main(tmodule& package)
{
    scope_stack->push_table(package.local_symtable);
    RoutinePtr main = create_main_procedure(module_symbol_name(package, {}, main_routine_name), pk_program_main);
    main->procdef().alias_names.emplace_back(main_routine_alias);
    tprocinfo& info = *main->info;
    info.entry_position = info.exit_position = active_file_position;
    info.entry_switches = info.exit_switches = active_settings.local_switches;
    main->routine_tree = tnothingnode::create();
    generate_module_routine(std::move(main));
    scope_stack->pop_table(package.local_symtable);
}

void export_procedure_by_name(std::string name)
{
    active_export_library->export_procedure({.name = std::move(name), .options = {export_by_name}});
}

void export_variable_by_name(std::string name)
{
    active_export_library->export_variable({.name = std::move(name), .options = {export_by_name}, .is_var = true});
}

void export_routine_names(tprocdef& routine)
{
    const std::string& name = routine.get_mangled_name();
    export_procedure_by_name(name);
    for (const std::string& alias : routine.alias_names)
        if (alias != name)
            export_procedure_by_name(alias);
}

bool has_own_code(const tprocdef& routine)
{
    return routine.calling_convention != cc_internproc && !routine.proc_options.has(po_external);
}

void export_routine(tprocdef& routine)
{
    const bool is_visible = routine.owner->table_kind == tabkind_global ||
                            (routine.owner->table_kind == tabkind_static && routine.proc_options.has(po_public));
    if (is_visible && has_own_code(routine))
        export_routine_names(routine);
}

// A program calls the methods of a class by name, and the VMTs of its own classes name those that they inherit.
void export_methods(const TSymtable& table)
{
    for (tdef* type : table.def_list) {
        auto* record =
            type->def_kind == dk_object || type->def_kind == dk_record ? as<tabstractrecorddef>(type) : nullptr;
        // An interface's methods are only slots.
        if (!record || record->def_options.has(df_generic_template) || is_interface(record))
            continue;
        for (tsym* member : record->member_table->sym_list)
            if (member->sym_kind == symkind_proc)
                for (tprocdef* method : as<tprocsym>(*member).procdef_list)
                    if (has_own_code(*method) && !method->proc_options.has(po_abstract))
                        export_routine_names(*method);
        export_methods(*record->member_table);
    }
}

void export_unit_symbol(tsym& symbol)
{
    switch (symbol.sym_kind) {
    case symkind_staticvar:
        if (is_shared_variable(as<tstaticvarsym>(symbol)))
            export_variable_by_name(symbol.get_assembler_name());
        break;
    case symkind_proc:
        for (tprocdef* routine : as<tprocsym>(symbol).procdef_list)
            export_routine(*routine);
        break;
    case symkind_type:
    case symkind_unit:
    case symkind_const:
    case symkind_enumelement:
    case symkind_system: break;
    default: write_console_line("unknown: " + std::to_string(symbol.sym_kind));
    }
}

void export_unit(const tmodule& unit)
{
    for (const TSymtable* table : unit.own_tables()) {
        for (tsym* symbol : table->sym_list)
            export_unit_symbol(*symbol);
        export_methods(*table);
    }
    if (unit.module_flags.has(uf_init))
        export_procedure_by_name(module_symbol_name(unit, init_symbol_prefix));
    if (unit.module_flags.has(uf_finalize))
        export_procedure_by_name(module_symbol_name(unit, finalize_symbol_prefix));
    if (unit.module_flags.has(uf_threadvars))
        export_variable_by_name(module_symbol_name(unit, threadvar_list_prefix));
    for (std::string& name : unit_table_names(unit))
        export_variable_by_name(std::move(name));
    export_unit_interface(unit);
}

// The users of the package link against the import library that these give.
void import_package_exports(tmodule& package)
{
    for (const texported_item& item : package.exports)
        package.add_external_import(package.real_module_name, item.name, key_name,
                                    item.is_var ? symbol_variable : symbol_routine, item.index);
    // Their code reaches data only through its slot, which the import library names apart from the data.
    for (TImportSymbol& symbol : package.import_libraries.find_or_add(package.real_module_name).import_symbols)
        if (symbol.is_var)
            symbol.mangled_name = import_slot_name(symbol.mangled_name);
}

void write_package_data(tmodule& package)
{
    const bool with_debug_info = active_settings.has(ms_debug_info);
    generate_package_main(package);
    for (const tmodule* unit : held_units())
        export_unit(*unit);
    export_package_heap();
    write_package_users();
    if (active_target_record.system == target_wince)
        emit_eh_prolog_stub();
    if (with_debug_info)
        active_debug_writer->write_module_debuginfo();
    active_export_library->generate_export_table();
    import_package_exports(package);
    write_import_library();
    // What the package exports must be in its own code: its link must not find it in the import library.
    package.import_libraries = ImportLibraryList{};
    if (with_debug_info)
        active_debug_writer->reference_module_debuginfo(active_asm_data->lists[al_procedures]);
    // A package built on another takes that one's heap, or its whole run-time library, when it is loaded.
    write_program_tables(units_started_elsewhere(), start_routine_after_system(), package_users_stop());
    write_package_start();
}

std::string beside_package(const tmodule& package, const tmodule& unit)
{
    return package.output_path + extract_file_name(unit.ppu_file_name);
}

// Whether programs may take a unit that the package holds without containing it from the package. One that another
// package holds already stays that one's, though this package links a copy of it; one that cannot be linked
// statically is left to the programs to link.
bool is_offered(const tmodule& unit)
{
    return !unit.module_flags.has(uf_in_library) && unit.module_flags.has(uf_static_linked);
}

// A unit file built for release, such as those of the installed run-time units, is copied as well, even when the
// package contains the unit.
void rewrite_unit_files(const tmodule& package, const ModuleList& contained)
{
    for (const tmodule* unit : contained) {
        const bool is_shipped = unit->module_flags.has(uf_release);
        rewrite_unit_file_for_library(unit->ppu_file_name,
                                      is_shipped ? beside_package(package, *unit) : unit->ppu_file_name,
                                      package.real_module_name);
    }
    for (const tmodule* unit : held_units())
        if (!is_in(contained, unit) && is_offered(*unit))
            rewrite_unit_file_for_library(unit->ppu_file_name, beside_package(package, *unit),
                                          package.real_module_name);
}

void link_package(tmodule& package)
{
    link_main_module(image_library);
    // An import library of a package that could not be made would only mislead.
    if (get_error_count() != 0 && !in_script_mode())
        delete_file(package.import_lib_file_name);
}

} // namespace

void compile_package()
{
    tmodule& package = *active_module;
    refuse_target_without_packages();
    package.is_package = true;
    main_is_library = true;
    parsing_interface = false;
    choose_relocation(image_library);
    name_output_files();
    const ModuleList contained = parse_package(package);
    refuse_units_in_library(package, contained);
    refuse_stale_package_units();
    refuse_units_reaching_packaged_data();
    stop_on_errors();

    write_package_data(package);
    create_module_object();
    keep_loaded_units = symbol_info_extract_hook != &default_symbol_info;
    stop_on_errors();

    link_package(package);
    // The unit files must not name a library that could not be made.
    stop_on_errors();
    rewrite_unit_files(package, contained);
    stop_on_errors();
}
