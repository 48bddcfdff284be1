// One run of the compiler, from the options to the statistics.
#include "driver/driver.h"

#include "base/files/directory_cache.h"
#include "base/files/file_names.h"
#include "base/hooks.h"
#include "base/host/system.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "driver/options/option.h"
#include "link/import_export.h"
#include "link/linker.h"
#include "parser/compile.h"
#include "scanner/scanner.h"
#include "symbols/module.h"
#include "symbols/symtable.h"

#include <climits>
#include <cmath>
#include <cstdio>

std::vector<std::string> process_arguments;

namespace {

bool services_started = false;
bool services_complete = false; ///< Those that need the options are there too.

const char* run_time_error_text(RuntimeError error)
{
    switch (error) {
    case rte_read: return "Error while reading file";
    case rte_write: return "Error while writing file";
    case rte_stack_overflow: return "Error: Stack Overflow";
    case rte_out_of_memory: return "Error: Out of memory";
    }
    return "";
}

/// Allocates nothing: memory or stack may be what has run out.
void compiler_exit_handler(RuntimeError error)
{
    char report[2 * PATH_MAX];
    std::snprintf(report, sizeof report, "%s\nCompilation aborted %s:%d\n", run_time_error_text(error),
                  current_input_name.c_str(), active_file_position.line);
    write_failure_report(report);
}

void report_search_paths(msg number, const TSearchPathList& paths)
{
    for (const TCmdStrListItem* path : paths)
        emit_message(number, path->str);
}

void report_configuration()
{
    emit_message(msg::compiler_name, compiler_program_name());
    emit_message(msg::compiler_os, host_target_record.name);
    emit_message(msg::target_os, active_target_record.name);
    emit_message(msg::executable_path, exe_path);
    report_search_paths(msg::unit_path, units_path);
    report_search_paths(msg::include_path, includes_path);
    report_search_paths(msg::library_path, libraries_path);
    report_search_paths(msg::object_path, objects_path);
}

void report_count(msg number, MessageLevel level, int32_t count)
{
    if (compiler_status.verbosity.has(level) && count != 0)
        emit_message(number, count);
}

void report_statistics()
{
    const tmessagestatus& status = compiler_status;
    const int64_t tenths = std::llround(seconds_since_compile_start() * 10);
    std::string sizes;
    if (status.code_size != -1)
        sizes = concat_text({", ", std::to_string(status.code_size), " ", get_message_text(msg::bytes_code), ", ",
                             std::to_string(status.data_size), " ", get_message_text(msg::bytes_data)});
    emit_message(msg::lines_compiled, status.compiled_lines,
                 std::to_string(tenths / 10) + "." + std::to_string(tenths % 10), sizes);
    report_count(msg::warnings_issued, lvl_warning, status.warning_count);
    report_count(msg::hints_issued, lvl_hint, status.hint_count);
    report_count(msg::notes_issued, lvl_note, status.note_count);
}

void compile_command(std::string_view command)
{
    const scope_exit stop_services(stop_compiler_services);
    start_compiler_services(command);
    report_configuration();
    compile_source_file(main_source_dir + main_source_name);
    if (get_error_count() == 0)
        report_statistics();
}

void report_abort()
{
    try {
        emit_message_at(tfileposition(), msg::compilation_aborted);
    } catch (const ECompilerAbort&) {
        // The message is itself fatal.
    }
}

} // namespace

std::string compiler_program_name()
{
    return fix_file_name(process_arguments.empty() ? host_executable_name() : process_arguments.front());
}

void start_compiler_services(std::string_view command)
{
    stop_compiler_services();
    select_default_target();
    reset_global_settings();
    start_message_system();
    start_symbol_tables();
    symbol_info_init_hook();
    services_started = true;

    make_module_current(nullptr);
    read_all_options(command);

    prepare_parser_state();
    create_target_importlib();
    create_target_exportlib();
    create_target_linker();
    services_complete = true;
}

void stop_compiler_services()
{
    if (std::exchange(services_complete, false)) {
        release_parser_state();
        free_target_importlib();
        free_target_exportlib();
        free_target_linker();
    }
    if (std::exchange(services_started, false)) {
        symbol_info_done_hook();
        stop_symbol_tables();
        release_global_settings();
        directory_cache.clear();
    }
}

int run_compiler(std::string_view command)
{
    const FloatingPointMask no_traps;
    compile_start_time = seconds_since_midnight();
    try {
        compile_command(command);
    } catch (const ECompilerAbort&) {
        report_abort();
    } catch (const ECompilerAbortSilent&) {
        // A page has been printed, or an error reported.
    } catch (const std::exception& failure) {
        comment_hook({lvl_fatal}, failure.what());
        report_abort();
    }
    stop_message_system();
    return get_error_count() == 0 ? 0 : 1;
}

int compiler_main(std::vector<std::string> arguments)
{
    reserve_standard_streams();
    process_arguments = std::move(arguments);
    enlarge_stack();
    register_components();
    install_run_time_error_handler(compiler_exit_handler);
    return run_compiler({});
}
