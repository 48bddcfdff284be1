// The order in which options are read, and what follows from them once they are all known.
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "driver/driver.h"
#include "driver/options/option.h"
#include "driver/options/pages.h"
#include "driver/options/predefined_macros.h"

#include <optional>

namespace {

using WordList = std::vector<std::string>;

std::string environment(std::string_view variable)
{
    return get_env_value(variable).value_or("");
}

/// The names to try for the configuration file; a "[name]" is cut off the command.
WordList take_config_file_names(std::string_view& command)
{
    const size_t end = command.find(']');
    if (!command.starts_with('[') || end == std::string_view::npos)
        return {"vlt.cfg", "kvr386.cfg"};
    const std::string name(command.substr(1, end - 1));
    command.remove_prefix(end + 1);
    return name.empty() ? WordList() : WordList{name};
}

/// A word that begins with a double quote runs to the next one.
WordList split_command_string(std::string_view command)
{
    WordList words;
    for (size_t start = 0; (start = command.find_first_not_of(' ', start)) != std::string_view::npos;) {
        const bool quoted = command[start] == '"';
        start += quoted ? 1 : 0;
        const bool closed = quoted && command.find('"', start) != std::string_view::npos;
        words.emplace_back(command.substr(start, command.find(closed ? '"' : ' ', start) - start));
        start += words.back().size() + 1;
    }
    return words;
}

bool is_first_pass_option(std::string_view word)
{
    return word.starts_with("-Fe") || (word.starts_with('-') && word.find_first_of("TXdilnuv", 1) == 1);
}

void read_first_pass(TOption& options, const WordList& arguments)
{
    options.first_pass = true;
    for (const std::string& argument : arguments)
        if (is_first_pass_option(argument))
            apply_option(options, argument, option_from_command_line);
    write_info_answers(options.info_request);
    options.first_pass = false;
}

void read_second_pass(TOption& options, const WordList& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument.starts_with('!')) {
            emit_message(msg::reading_further_options, "(env) " + argument.substr(1));
            read_environment_options(options, argument.substr(1));
        } else if (argument.starts_with('@')) {
            emit_message(msg::reading_further_options, argument.substr(1));
            read_config_file(options, argument.substr(1));
        } else {
            const scoped_value repeating(options.repeating_first_pass, is_first_pass_option(argument));
            apply_option(options, argument, option_from_command_line);
        }
    }
    write_info_answers(options.info_request);
}

std::optional<std::string> find_config_file(const WordList& names)
{
    for (const std::string& name : names) {
        if (host_file_exists(name))
            return name;
        for (const std::string& directory : {fix_path(environment("KVR_CONFIG_PATH"), current_as_empty), exe_path}) {
            emit_message_text(lvl_tried, "Configfile search: " + directory + name);
            if (host_file_exists(directory + name))
                return directory + name;
        }
    }
    return std::nullopt;
}

void locate_main_source(const std::string& given)
{
    const std::string name = fix_file_name(given);
    main_source_dir = extract_file_path(name);
    main_source_name = extract_file_name(name);
    main_source_as_given = given;
    if (!extract_file_ext(name).empty())
        return;
    WordList extensions{".pp", ".pas"};
    if (option_settings.has(df_mac) || target_has(tf_pascal_p_extension))
        extensions.emplace_back(".p");
    for (const std::string& extension : extensions) {
        if (host_file_exists(name + extension)) {
            main_source_name += extension;
            main_source_as_given += extension;
            return;
        }
    }
}

/// Where the run-time library's units are, by the layout of an installation or of a source tree.
std::string run_time_unit_directory()
{
    std::string vlt_dir = fix_path(environment("VLTDIR"), current_as_empty);
    if (vlt_dir.empty()) {
        vlt_dir = exe_path + "../";
        if (!host_directory_exists(vlt_dir + "units") && !host_directory_exists(vlt_dir + "rtl"))
            vlt_dir += "../";
    }
    if (host_directory_exists(vlt_dir + "rtl"))
        return vlt_dir + "rtl/" + target_directory_name();
    return vlt_dir + "units/" + target_directory_name() + "/rtl";
}

void build_search_paths(const TOption& options)
{
    units_path.add_search_path_list(options.units, paths_at_front);
    objects_path.add_search_path_list(options.objects, paths_at_front);
    includes_path.add_search_path_list(options.includes, paths_at_front);
    libraries_path.add_search_path_list(options.libraries, paths_at_front);

    units_path.add_search_path(main_source_dir, paths_at_front);
    if (!options.no_config_file) {
        units_path.add_search_path(environment(active_target_record.env_unit_path), paths_at_end);
        units_path.add_search_path(run_time_unit_directory(), paths_at_end);
    }
    if (exe_path != get_current_directory() && !option_settings.has(gs_link_on_target))
        units_path.add_search_path(exe_path, paths_at_end);

    objects_path.add_search_path_list(units_path, paths_at_end);
    libraries_path.add_search_path_list(units_path, paths_at_end);
}

void select_requested_assembler(const tassemblerrecord& requested)
{
    if (!set_assembler(requested.id)) {
        emit_message(msg::assembler_incompatible, requested.id_text, active_target_record.name);
        set_assembler(active_target_record.extern_assembler);
        emit_message(msg::assembler_forced, asm_info.id_text);
    }
    if (requested.asm_flags.has(af_debug_unsupported) && debug_format_by_option != dbg_none) {
        emit_message(msg::assembler_has_no_debug_info, requested.id_text);
        debug_format_by_option = dbg_none;
        option_settings.set(ms_debug_info, false);
    }
}

void settle_assembler()
{
    if (asm_set_by_option != assembler_none)
        select_requested_assembler(*find_assembler_record(asm_set_by_option));
    if (debug_format_by_option != dbg_none)
        set_debug_format(debug_format_by_option);
    if (option_settings.has(gs_keep_asm_file) && asm_info.asm_flags.has(af_no_source_output)) {
        emit_message(msg::switching_to_source_assembler);
        set_assembler(active_target_record.extern_assembler);
    }
}

void settle_linking()
{
    tcompilersettings& settings = option_settings;
    if (!active_target_record.internal_linker_class || settings.has(gs_omit_linking))
        settings.set(gs_external_linker);
    if (settings.module_switches.has_any({ms_debug_info, ms_profile}) && !settings.has(gs_separate_debug_file))
        settings.set(gs_strip, false);
    if (!link_type_given)
        set_link_mode(gs_link_static);
}

void settle_floating_point()
{
    const ttargetinfo& target = active_target_record;
    const bool has_no_fpu = target.system == target_wince || target.system == target_gba || target.system == target_nds;
    if (has_no_fpu || target.abi == abi_eabi || option_settings.fpu_type == fpu_soft) {
        option_settings.set(ms_fp_emulation);
        option_settings.fpu_type = fpu_soft;
    }
}

void settle_alignment(const talignmentrecord& requested)
{
    talignmentrecord& alignment = option_settings.alignment;
    merge_alignment(alignment, active_target_record.alignment);
    if (option_settings.has(opt_size))
        alignment.proc_align = alignment.jump_align = alignment.loop_align = 1;
    merge_alignment(alignment, requested);
}

void read_option_sources(TOption& options, std::string_view command)
{
    const bool from_process = command.empty();
    const WordList config_file_names = take_config_file_names(command);
    const WordList arguments = from_process ? WordList(process_arguments.begin() + (process_arguments.empty() ? 0 : 1),
                                                       process_arguments.end())
                                            : split_command_string(command);

    define_target_macros(macro_defined);
    pending_message_file = environment("KVR_ERROR_FILE");
    read_first_pass(options, arguments);
    if (active_target_record.system == target_wince)
        app_type = app_gui;
    define_standard_macros();

    if (!options.no_config_file)
        if (const std::optional<std::string> config_file = find_config_file(config_file_names)) {
            read_config_file(options, *config_file);
            options.config_file_read = true;
        }
    if (from_process && arguments.empty())
        write_help_pages(paging_pause);
    read_second_pass(options, arguments);
}

} // namespace

void abort_option_processing()
{
    throw ECompilerAbortSilent();
}

void reject_option(std::string_view word)
{
    emit_message(msg::illegal_parameter, word);
    emit_message(msg::help_hint);
    abort_option_processing();
}

void read_all_options(std::string_view command)
{
    TOption options;
    read_option_sources(options, command);
    if (get_error_count() > 0)
        abort_option_processing();
    if (options.write_logo)
        write_logo();

    if (options.main_source_file.empty())
        emit_message(msg::no_source_file);
    locate_main_source(options.main_source_file);
    if (!check_directory_exists(output_exe_dir, look_on_disk)) {
        emit_message(msg::path_does_not_exist, output_exe_dir);
        abort_option_processing();
    }

    build_search_paths(options);
    settle_assembler();
    settle_linking();
    settle_floating_point();
    settle_alignment(options.alignment);
    define_setting_macros();
}
