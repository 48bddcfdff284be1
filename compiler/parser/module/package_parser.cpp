// A package is a shared library made of units. It has no code of its own: it exports everything that its units
// define, and their unit files are rewritten so that programs link against the package instead of the object files.
#include "arm/wince_stub.h"
#include "asm/asm_data.h"
#include "base/hooks.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "debuginfo/debug_info.h"
#include "link/import_export.h"
#include "parser/module/module_output.h"
#include "parser/module/module_parser.h"
#include "parser/module/module_parts.h"
#include "parser/module/module_tables.h"
#include "parser/module/package_unit_files.h"
#include "parser/module/uses_clause.h"
#include "parser/parser_base.h"
#include "scanner/scanner.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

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

void parse_contains_clause()
{
    if (!accept_token(tk_contains))
        return;
    do {
        if (cur_token == tk_id)
            add_default_unit(std::string(token_text));
        expect_token(tk_id);
    } while (accept_token(tk_comma));
    expect_token(tk_semicolon);
}

void parse_package(tmodule& package)
{
    parse_package_header(package);
    package.in_interface_part = false;
    package.interface_done = true;
    create_static_table();
    parse_contains_clause();
    reset_used_unit_defs();
    enter_used_units();
    declare_module_name();
    emit_message(msg::parsing_implementation, package.main_source);
    expect_token(tk_end);
    expect_token(tk_point);
    if (get_error_count() == 0)
        check_static_table();
}

// The linker wants an entry point, and something in the data section.
void write_library_stub()
{
    constexpr std::string_view dummy = "_VLTDummy";
    TAsmList& data = active_asm_data->lists[al_globals];
    new_section(data, sk_data, dummy, sord_normal, target_pointer_size);
    data.concat(create_global_symbol_item_by_name(dummy, st_data));
    data.concat(create_const_32bit(0));

    TAsmList& code = active_asm_data->lists[al_procedures];
    new_section(code, sk_code, {}, sord_normal, 0);
    code.concat(create_global_symbol_item_by_name("_DLLMainCRTStartup", st_function));
    code.concat(create_const_symbol_by_name(dummy));
}

void export_procedure_by_name(std::string name)
{
    active_export_library->export_procedure({.name = std::move(name), .options = {export_by_name}});
}

void export_variable_by_name(std::string name)
{
    active_export_library->export_variable({.name = std::move(name), .options = {export_by_name}, .is_var = true});
}

void export_routine(tprocdef& routine)
{
    const bool is_visible = routine.owner->table_kind == tabkind_global ||
                            (routine.owner->table_kind == tabkind_static && routine.proc_options.has(po_public));
    if (!is_visible || routine.calling_convention == cc_internproc || routine.proc_options.has(po_external))
        return;
    const std::string& name = routine.get_mangled_name();
    export_procedure_by_name(name);
    for (const std::string& alias : routine.alias_names)
        if (alias != name)
            export_procedure_by_name(alias);
}

void export_unit_symbol(tsym& symbol)
{
    switch (symbol.sym_kind) {
    case symkind_staticvar: export_variable_by_name(symbol.get_assembler_name()); break;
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
    for (const TSymtable* table : unit.own_tables())
        for (tsym* symbol : table->sym_list)
            export_unit_symbol(*symbol);
    if (unit.module_flags.has(uf_init))
        export_procedure_by_name(module_symbol_name(unit, init_symbol_prefix));
    if (unit.module_flags.has(uf_finalize))
        export_procedure_by_name(module_symbol_name(unit, finalize_symbol_prefix));
    if (unit.module_flags.has(uf_threadvars))
        export_variable_by_name(module_symbol_name(unit, threadvar_list_prefix));
}

// The users of the package link against the import library that these give.
void import_package_exports(tmodule& package)
{
    for (const texported_item& item : package.exports)
        package.add_external_import(package.real_module_name, item.name, false, item.is_var, item.index);
}

void write_package_data(tmodule& package)
{
    const bool with_debug_info = active_settings.has(ms_debug_info);
    write_library_stub();
    for (const tmodule* unit : used_units_list)
        export_unit(*unit);
    if (active_target_record.system == target_wince)
        emit_eh_prolog_stub();
    if (with_debug_info)
        active_debug_writer->write_module_debuginfo();
    active_export_library->generate_export_table();
    import_package_exports(package);
    write_import_library();
    if (with_debug_info)
        active_debug_writer->reference_module_debuginfo(active_asm_data->lists[al_procedures]);
}

} // namespace

void compile_package()
{
    tmodule& package = *active_module;
    package.is_package = true;
    parsing_interface = false;
    choose_relocation(true);
    name_output_files();
    parse_package(package);
    stop_on_errors();

    write_package_data(package);
    create_module_object();
    keep_loaded_units = symbol_info_extract_hook != &default_symbol_info;
    stop_on_errors();

    link_main_module(true);
    // The unit files must not name a library that could not be made.
    stop_on_errors();
    for (const tmodule* unit : used_units_list)
        rewrite_unit_file_for_library(unit->ppu_file_name, package.real_module_name);
    stop_on_errors();
}
