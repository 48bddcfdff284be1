// The steps that units, programs and packages share.
#include "parser/module/module_parts.h"

#include "asm/assembler.h"
#include "base/files/input_file.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "link/import_export.h"
#include "nodes/basic_nodes.h"
#include "parser/module/module_tables.h"
#include "parser/routine/routine_code.h"
#include "parser/routine_header/hidden_parameters.h"
#include "scanner/scanner.h"
#include "symbols/lookup.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <vector>

namespace {

RoutinePtr create_module_routine(std::string_view suffix, tprockind kind)
{
    const tmodule& module = *active_module;
    RoutinePtr routine = create_main_procedure(module_symbol_name(module, {}, suffix), kind);
    std::vector<std::string>& aliases = routine->procdef().alias_names;
    aliases.push_back(module_symbol_name(module, kind == pk_unit_init ? init_symbol_prefix : finalize_symbol_prefix));
    if (kind == pk_unit_finalize && !module.module_is_unit)
        aliases.emplace_back("PASCALFINALIZE");
    return routine;
}

RoutinePtr create_implicit_procedure(std::string_view suffix, tprockind kind)
{
    active_module->module_flags.add(kind == pk_unit_init ? uf_init : uf_finalize);
    RoutinePtr routine = create_module_routine(suffix, kind);
    tprocinfo& info = *routine->info;
    info.entry_position = info.exit_position = active_file_position;
    info.entry_switches = info.exit_switches = active_settings.local_switches;
    routine->routine_tree = tnothingnode::create();
    return routine;
}

} // namespace

void name_output_files()
{
    const tinputfile& source = *active_module->source_files.files.front();
    const std::string source_name = source.path + source.name;
    tmodule& module = *active_module;
    module.set_module_file_names(source_name, outputs_in_output_folders);
    // A source named like one of the module's own outputs (a.s, a.o) would be written over, then deleted.
    std::vector<const std::string*> outputs{&module.asm_file_name, &module.obj_file_name};
    if (module.module_is_unit)
        outputs.push_back(&module.ppu_file_name);
    for (const std::string* output : outputs)
        if (is_same_file(*output, source_name))
            emit_message(msg::output_is_main_source, *output);
}

void choose_relocation(ImageKind kind)
{
    if (kind == image_library && !relocatable_given)
        relocatable = true;
    // The external PE tools cannot relocate an image that holds debug information.
    if (!relocatable || active_target_record.system != target_wince || !active_settings.has(gs_external_linker))
        return;
    active_settings.set(gs_strip);
    if (active_settings.has(ms_debug_info)) {
        emit_message(msg::relocatable_debug_info_disabled, active_module->main_source);
        emit_message(msg::disable_relocation_to_debug);
        active_settings.set(ms_debug_info, false);
    }
}

void close_module_header()
{
    active_module->module_header_open = false;
    if (active_settings.has(ms_pic)) {
        define_macro("VLT_PIC");
        define_macro("PIC");
    }
}

tstoredsymtable* create_static_table()
{
    tmodule& module = *active_module;
    return module.local_symtable = tstaticsymtable::create(module.real_module_name, module.map_index);
}

void declare_module_name()
{
    tunitsym* symbol = tunitsym::create(active_module->real_module_name, active_module);
    symbol->increment_ref_count();
    active_module->local_symtable->add_symbol(symbol);
}

RoutinePtr create_main_procedure(const std::string& name, tprockind kind)
{
    if (active_procedure_info)
        report_internal_error(200304275);
    tstoredsymtable* table = active_module->local_symtable;
    tprocsym* symbol = tprocsym::create("$" + name);
    symbol->increment_ref_count();
    table->add_symbol(symbol);

    tprocdef* def = tprocdef::create(main_program_level);
    def->proc_sym = symbol;
    symbol->procdef_list.push_back(def);
    def->proc_options.add({po_global_name, po_has_call_convention});
    def->proc_kind = kind;
    def->calling_convention = cc_stdcall;
    def->is_forward = false;
    def->set_mangled_name(active_target_record.c_prefix + name);
    def->alias_names.push_back(def->get_mangled_name());
    finish_routine_declaration(*def);
    def->local_table = table;

    auto routine = std::make_unique<tcgprocinfo>(nullptr, *def);
    routine->info->flags.add(rf_makes_calls);
    return routine;
}

RoutinePtr create_initialization_routine()
{
    return create_module_routine("init", pk_unit_init);
}

RoutinePtr create_implicit_initialization()
{
    return create_implicit_procedure("init_implicit", pk_unit_init);
}

RoutinePtr parse_finalization(bool has_managed_variables)
{
    if (cur_token != tk_finalization)
        return has_managed_variables ? create_implicit_procedure("finalize_implicit", pk_unit_finalize) : nullptr;
    active_module->module_flags.add(uf_finalize);
    RoutinePtr routine = create_module_routine("finalize", pk_unit_finalize);
    parse_routine_block(*routine);
    return routine;
}

bool has_managed_global_variables()
{
    const std::vector<tstoredsymtable*> tables = active_module->own_tables();
    return std::any_of(tables.begin(), tables.end(),
                       [](const tstoredsymtable* table) { return table->compute_needs_init_final(); });
}

void generate_module_routine(RoutinePtr routine)
{
    if (!routine)
        return;
    generate_procedure_code(*routine);
    write_finished_code();
    release_module_routine(std::move(routine));
}

void release_module_routine(RoutinePtr routine)
{
    // Or the table would be taken for the routine's own, and be walked and written with it.
    routine->procdef().local_table = nullptr;
}

void check_static_table()
{
    tstoredsymtable& table = *active_module->local_symtable;
    table.report_unused_symbols();
    table.report_unused_private_members();
    table.check_forward_declarations();
    if (active_module->module_is_unit)
        table.check_labels();
    table.drop_foreign_overloads();
    active_module->report_unused_units();
}

void write_import_library()
{
    if (!active_module->import_libraries.empty())
        active_import_library->generate_import_library();
}
