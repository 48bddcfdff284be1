// The scanner, the parser and the code generator keep their state in globals. A unit is compiled in the middle of
// the `uses` clause that needs it, so each compilation puts that state aside and starts with its own.
#include "parser/compile.h"

#include "asm/assembler.h"
#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/hooks.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "link/def_file.h"
#include "nodes/flow_nodes.h"
#include "parser/expression/expression.h"
#include "parser/module/module_output.h"
#include "parser/module/module_parser.h"
#include "parser/module/unit_module.h"
#include "parser/parser_base.h"
#include "parser/routine/tree_log.h"
#include "parser/types/declaration_state.h"
#include "scanner/parse_context.h"
#include "scanner/scanner.h"
#include "scanner/switches.h"
#include "symbols/procinfo.h"

namespace {

constexpr RuntimeFeatures features_missing_on_consoles{feature_textio, feature_consoleio, feature_fileio,
                                                       feature_threading, feature_commandargs};

// While this lives, the outer compilation is suspended.
class compiler_state_save {
public:
    compiler_state_save() = default;
    compiler_state_save(const compiler_state_save&) = delete;
    compiler_state_save& operator=(const compiler_state_save&) = delete;

private:
    struct ModuleRestorer {
        tmodule* module = active_module;
        ~ModuleRestorer() { make_module_current(module); }
    };

    // First, so that it runs last and publishes the restored token position.
    ModuleRestorer module;
    TSymtablestack scopes;
    TSymtablestack macro_scopes;
    scoped_value<int> depth{compile_depth, compile_depth + 1};
    scoped_value<TSymtablestack*> outer_scopes{scope_stack, &scopes};
    scoped_value<TSymtablestack*> outer_macro_scopes{macro_scope_stack, &macro_scopes};
    scoped_value<tprocinfo*> routine{active_procedure_info, nullptr};
    // The owners of the scanner's and the parser's globals say beside them which ones are saved.
    ScannerSavedState scanner;
    ParseContextSavedState parse_context;
    ParserSavedState parser;
    scoped_value<tcompilersettings> settings{active_settings, option_settings};
    scoped_value<int32_t> exception_blocks{exception_block_count, 0};
    scoped_value<int32_t> exception_block{current_exception_block, 0};
};

void create_main_module(const std::string& file_name)
{
    if (active_module)
        report_internal_error(200501158);
    program_module = &add_loaded_module(std::make_unique<tppumodule>(nullptr, file_name, "", module_program));
    program_module->state = mls_compile;
    make_module_current(program_module);
    // A module without a scanner has no input of its own, but this one's is about to be read.
    current_input_name = file_name;
}

void start_scanning(tmodule& module, const std::string& file_name)
{
    reading_value = in_argument_list = named_arguments_allowed = false;
    assignment_target_procvar = nullptr;
    system_unit_table = nullptr;
    active_settings.max_fpu_registers = -1;

    module.local_macro_symtable = tmacrosymtable::create(tabkind_localmacro);
    macro_scope_stack->push_table(initial_macro_table);
    module.scanner = std::make_unique<tscannerfile>(file_name);
    active_scanner = module.scanner.get();
    active_scanner->open_first_file();
    active_scanner->read_token();
}

void parse_module(tmodule& module)
{
    if (cur_token == tk_unit || compile_depth > 1) {
        module.module_is_unit = true;
        compile_unit();
    } else if (cur_token == tk_id && cur_keyword == tk_package) {
        compile_package();
    } else {
        compile_program(cur_token == tk_library ? image_library : image_executable);
    }
}

void parse_remembering_diagnostics(tmodule& module, const std::string& file_name)
{
    const scoped_value diagnostics(met_diagnostics, &module.diagnostics_met);
    start_scanning(module, file_name);
    parse_module(module);
    module.diagnostics_met.forget();
}

// A unit that waits for generics keeps its scanner and its lists to the end of its compilation.
void finish_module(tmodule& module)
{
    module.state = mls_compiled;
    if (!module.generics_awaited_from)
        module.finish_compilation();
}

void compile_active_module(const std::string& file_name)
{
    if (!active_module || (active_module->state != mls_compile && active_module->state != mls_second_compile))
        report_internal_error(200212281);
    tmodule& module = *active_module;
    const scope_exit clean_up([&] { finish_module(module); });
    try {
        parse_remembering_diagnostics(module, file_name);
        module.state = mls_compiled;
        // A second compilation, nested in this one, has taken the scanner with it.
        if (module.scanner)
            module.scanner->finish();
        compile_units_awaiting_generics(module);
    } catch (const ECompilerAbort&) {
        throw;
    } catch (const std::exception&) {
        increment_error_count();
        throw;
    }
}

void write_pending_script()
{
    if (!asm_script || asm_script->is_script_empty())
        return;
    emit_message(msg::closing_script, asm_script->file_name);
    asm_script->write_script();
}

void compile_main_source(const std::string& file_name)
{
    create_main_module(file_name);
    try {
        compile_active_module(file_name);
    } catch (const ECompilerAbort&) {
        // The script holds the commands that could not be run, so that the user can finish the build by hand.
        if (outside_tool_failed)
            write_pending_script();
        throw;
    }
    if (get_error_count() == 0) {
        symbol_info_extract_hook();
        current_input_name.clear();
    }
    if (get_error_count() == 0 || outside_tool_failed)
        write_pending_script();
}

} // namespace

void compile_source_file(const std::string& file_name)
{
    apply_pending_local_switches();
    const compiler_state_save outer_state;
    current_input_name = file_name;
    emit_message(msg::compiling, file_name);
    if (compile_depth == 1)
        compile_main_source(file_name);
    else
        compile_active_module(file_name);
}

void finish_compiling_awaiting_unit(tmodule& unit)
{
    const compiler_state_save outer_state;
    make_module_current(&unit);
    current_input_name = unit.main_source;
    const scoped_value diagnostics(met_diagnostics, &unit.diagnostics_met);
    try {
        finish_unit_awaiting_generics();
    } catch (...) {
        unit.generics_awaited_from = nullptr;
        finish_module(unit);
        throw;
    }
    finish_module(unit);
    if (!unit.generics_awaited_from)
        compile_units_awaiting_generics(unit);
}

void prepare_parser_state()
{
    make_module_current(nullptr);
    active_procedure_info = nullptr;
    declaration_depth = 0;
    outside_tool_failed = false;
    active_settings.global_switches = option_settings.global_switches;
    active_settings.source_code_page = option_settings.source_code_page;
    current_char = 0;
    token_text.clear();
    token_text_as_written.clear();

    if (stack_size == 0)
        stack_size = static_cast<int32_t>(active_target_record.stack_limit);
    if (active_target_record.system == target_gba || active_target_record.system == target_nds)
        feature_set -= features_missing_on_consoles;

    const bool link_on_target = active_settings.has(gs_link_on_target);
    create_asm_script_for_os(output_exe_dir + (link_on_target ? change_file_ext(main_source_name, "_kvas") : "kvas"));
    def_file =
        std::make_unique<tdeffile>(output_exe_dir + change_file_ext(main_source_name, active_target_record.def_ext));
    if (print_node_trees)
        create_tree_log();
}

void release_parser_state()
{
    make_module_current(nullptr);
    active_procedure_info = nullptr;
    program_module = nullptr;
    used_units_list.clear();
    loaded_module_list.clear();
    asm_script.reset();
    def_file.reset();
    smartlink_object_files.clear();
}
