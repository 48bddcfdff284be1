// Compiles a program or a library, and links it.
#include "arm/wince_stub.h"
#include "asm/asm_data.h"
#include "base/hooks.h"
#include "base/messages.h"
#include "codegen/routine/entry_exit.h"
#include "codegen/tables/resource_strings.h"
#include "debuginfo/debug_info.h"
#include "link/import_export.h"
#include "link/linker.h"
#include "parser/module/exports_section.h"
#include "parser/module/module_output.h"
#include "parser/module/module_parser.h"
#include "parser/module/module_parts.h"
#include "parser/module/module_tables.h"
#include "parser/module/package_mixing.h"
#include "parser/module/package_sharing.h"
#include "parser/module/unit_module.h"
#include "parser/module/uses_clause.h"
#include "parser/parser_base.h"
#include "parser/routine/specialised_methods.h"
#include "parser/types/type_tables.h"
#include "scanner/scanner.h"
#include "symbols/module.h"

namespace {

// The file parameters of standard Pascal mean nothing here.
void skip_program_parameters()
{
    // The list is optional. For "program p(input, output);" both names are read and dropped,
    // without being looked up or declared.
    if (!accept_token(tk_lparen))
        return;
    do
        expect_token(tk_id);
    while (accept_token(tk_comma));
    expect_token(tk_rparen);
}

void parse_program_header(tmodule& module)
{
    // The header may be missing, and then the module keeps the name it already has. Once the
    // keyword is accepted the current token is the name, so its text has to be taken before
    // expect_token moves past it further down.
    const bool has_header = accept_token(module.is_library ? tk_library : tk_program);
    if (has_header)
        module.set_module_name(token_text_as_written);
    // The export library is given the module's name, so this has to follow set_module_name.
    if (module.is_library || target_supports_exports())
        active_export_library->prepare_exports(module.real_module_name);
    if (module.is_library && target_has(tf_library_needs_pic))
        active_settings.set(ms_pic);
    if (has_header) {
        expect_token(tk_id);
        if (!module.is_library)
            skip_program_parameters();
        expect_token(tk_semicolon);
    }
    close_module_header();
}

// Nothing can use a program, so it is never compiled a second time.
void load_units(tmodule& module)
{
    module.in_interface_part = false;
    module.interface_done = true;
    create_static_table();
    // Units that the source does not name are added before those of its uses clause, so this order
    // is also the order in which they enter the module's list.
    std::ignore = add_default_units();
    add_units_from_option();
    std::ignore = parse_uses_clause();
    finish_units_left_waiting();
    enter_used_units();
    declare_module_name();
}

// The main block becomes an ordinary routine with an extra alias. Its entry position is kept in
// the module, because the caller hands the routine itself over to code generation.
RoutinePtr parse_main_block(tmodule& module)
{
    // A library must not take the name that its host program's main routine has.
    const std::string name = module.is_library ? module_symbol_name(module, {}, main_routine_name) : main_routine_name;
    RoutinePtr routine = create_main_procedure(name, pk_program_main);
    routine->procdef().alias_names.emplace_back(main_routine_alias);
    parse_routine_block(*routine);
    module.main_file_position = routine->info->entry_position;
    return routine;
}

void parse_program_body(tmodule& module)
{
    emit_message(msg::parsing_implementation, module.main_source);
    scope_stack->push_table(module.local_symtable);
    RoutinePtr main_block = parse_main_block(module);
    generate_specialised_method_bodies();
    // The answer is taken once and serves both routines below, so that an implicit initialization
    // and the matching finalization are made together or not at all.
    const bool has_managed_variables = has_managed_global_variables();
    RoutinePtr initialization = has_managed_variables ? create_implicit_initialization() : nullptr;
    RoutinePtr finalization = parse_finalization(has_managed_variables);
    if (get_error_count() == 0)
        module.local_symtable->check_labels();

    // Code is generated only after all three blocks are parsed, and while the module's local table
    // is still on the scope stack. Without managed variables the initialization passed here is
    // null.
    generate_module_routine(std::move(main_block));
    generate_module_routine(std::move(initialization));
    generate_module_routine(std::move(finalization));
    scope_stack->pop_table(module.local_symtable);
    expect_token(tk_point);
}

// The order matters. The program tables name the routine that runs after the system unit before
// write_package_start writes the package's part, which comes last because it needs the module's
// data to be final.
void write_program_data(tmodule& module)
{
    const bool with_debug_info = active_settings.has(ms_debug_info);
    TAsmList& procedures = active_asm_data->lists[al_procedures];
    if (active_target_record.system == target_wince)
        emit_eh_prolog_stub();
    write_threadvar_list();
    write_type_tables(*module.local_symtable);
    generate_interface_wrappers(procedures, *module.local_symtable);
    write_import_library();
    if (with_debug_info)
        active_debug_writer->write_module_debuginfo();
    if (module.is_library || target_supports_exports())
        active_export_library->generate_export_table();
    if (with_debug_info)
        active_debug_writer->reference_module_debuginfo(procedures);
    generate_resource_strings();
    write_program_tables(units_started_by_packages(), start_routine_after_system());
    write_package_start();
}

} // namespace

// The stages run from header to link, with a stop after each group that can report errors, so that
// no tables are written for a faulty program and no faulty object is linked.
void compile_program(ImageKind kind)
{
    tmodule& module = *active_module;
    module.is_library = main_is_library = kind == image_library;
    parsing_interface = false;
    choose_relocation(kind);
    name_output_files();
    parse_program_header(module);
    load_units(module);
    parse_program_body(module);
    // This check is left out after errors, when the table may be incomplete.
    if (get_error_count() == 0)
        check_static_table();
    stop_on_errors();

    check_implicit_variants();
    // Both refusals come before the second stop, so one run can report the problems of both kinds
    // before any data is written.
    refuse_stale_package_units();
    refuse_units_reaching_packaged_data();
    stop_on_errors();
    global_linker->choose_startup_code();
    write_program_data(module);
    create_module_object();
    // With a hook other than the default installed, the units stay loaded and the local tables of
    // the routines are kept too, since the hook may still read them.
    keep_loaded_units = symbol_info_extract_hook != &default_symbol_info;
    if (!keep_loaded_units)
        free_routine_local_tables(*module.local_symtable);
    stop_on_errors();

    link_main_module(kind);
    stop_on_errors();
}
