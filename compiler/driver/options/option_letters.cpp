// What each option means.
//
// After "-" and its letter, most options have a run of sub-letters, as in -Cr-o+t. A sub-letter that is a switch may be
// followed by a sign; one that takes a value takes the rest of the word.
#include "asm/inline/reader.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/setting_names.h"
#include "base/settings.h"
#include "base/text/code_pages.h"
#include "base/text/text.h"
#include "base/version.h"
#include "driver/options/option.h"
#include "driver/options/pages.h"
#include "driver/options/predefined_macros.h"
#include "scanner/switches.h"
#include "symbols/lookup.h"

namespace {

constexpr int32_t min_memory_size = 1024;
// -Cs takes a stack below 64 MB less the smallest one.
constexpr int32_t max_stack_size_option = 64 * 1024 * 1024 - min_memory_size - 1;
constexpr int trash_patterns = 4;

void report_obsolete(std::string_view old_option, std::string_view new_option)
{
    emit_message(msg::obsolete_switch_use_new, old_option, new_option);
}

void select_source_code_page(std::string_view name)
{
    if (equal_nocase(name, "UTF8") || equal_nocase(name, "UTF-8"))
        option_settings.source_code_page = utf8_code_page;
    else if (is_code_page_loaded(name))
        option_settings.source_code_page = name;
    else
        emit_message(msg::unknown_code_page, name);
}

bool parse_version_number(std::string_view text, uint16_t& number)
{
    const int32_t value = parse_int32(text).value_or(-1);
    if (value < 0 || value > UINT16_MAX)
        return false;
    number = static_cast<uint16_t>(value);
    return true;
}

void set_library_version(std::string_view text)
{
    dll_version_text = text;
    dll_major_version = 1;
    dll_minor_version = 0;
    const size_t dot = text.find('.');
    const bool minor_read =
        dot == std::string_view::npos || parse_version_number(text.substr(dot + 1), dll_minor_version);
    if (!minor_read || !parse_version_number(text.substr(0, dot), dll_major_version))
        emit_message(msg::wrong_version_format, text);
}

/// False when a value is given to no name.
bool define_macro_option(std::string_view text)
{
    const size_t assignment = text.find(":=");
    if (assignment == std::string_view::npos)
        set_macro_defined(text, macro_defined);
    else if (assignment == 0)
        return false;
    else
        set_macro_value_as_variable(text.substr(0, assignment), text.substr(assignment + 2));
    return true;
}

void set_output_name(std::string_view name)
{
    if (const std::string directory = extract_file_path(name); !directory.empty())
        output_exe_dir = fix_path(directory, current_as_dot);
    output_file_name = extract_file_name(name);
}

void request_pic(bool on)
{
    if (target_has(tf_no_pic))
        emit_message(msg::pic_ignored);
    else
        option_settings.set(ms_pic, on);
}

void choose_link_mode(tglobalswitchbit mode)
{
    set_link_mode(mode);
    link_type_given = true;
}

/// One word that begins with "-", read from left to right.
class OptionWord {
public:
    OptionWord(TOption& options, std::string_view word, bool from_command_line)
        : options(options), word(word), rest(word.substr(1)), from_command_line(from_command_line)
    {
    }

    void apply();

private:
    /// 0 at the end of the word.
    char take_letter()
    {
        const char letter = rest.empty() ? '\0' : rest.front();
        rest.remove_prefix(rest.empty() ? 0 : 1);
        return letter;
    }
    bool accept(char letter)
    {
        const bool found = rest.starts_with(letter);
        rest.remove_prefix(found ? 1 : 0);
        return found;
    }
    /// No sign means on.
    bool take_sign() { return accept('+') || !accept('-'); }
    std::string_view take_value() { return std::exchange(rest, {}); }
    std::string take_value_with_macros()
    {
        std::string value(take_value());
        replace_compiler_macros(value);
        return value;
    }
    int32_t take_size(int32_t max)
    {
        const int32_t size = parse_int32(take_value()).value_or(0);
        require(size >= min_memory_size && size <= max);
        return size;
    }

    [[noreturn]] void illegal() const { reject_option(word); }
    void require(bool condition) const
    {
        if (!condition)
            illegal();
    }
    void switch_by_sign(auto bit) { settings.set(bit, take_sign()); }
    void for_each_letter(void (OptionWord::*apply_letter)(char))
    {
        while (!rest.empty())
            (this->*apply_letter)(take_letter());
    }

    void add_paths(TSearchPathList& pending, TSearchPathList& global, std::string_view paths,
                   PathPlace place = paths_at_front, std::string_view base = {}) const;

    void apply_assembler_letter(char letter);
    void apply_browser_option();
    void apply_code_letter(char letter);
    void apply_set_packing();
    void apply_def_file_letter(char letter);
    void apply_file_option();
    void apply_debug_option();
    void apply_debug_letter(char letter);
    void apply_optimizer_letter(char letter);
    void apply_optimizer_processor();
    void apply_profile_option();
    void apply_script_option();
    void apply_syntax_option();
    void apply_syntax_letter(char letter);
    void apply_feature();
    void apply_target_option();
    void apply_unit_letter(char letter);
    void apply_application_letter(char letter);
    void apply_executable_letter(char letter);
    void apply_link_order_option();

    tcompilersettings& settings = option_settings;
    TOption& options;
    std::string_view word;
    std::string_view rest;
    bool from_command_line;
};

void OptionWord::apply()
{
    switch (take_letter()) {
    case '?': write_help_pages(paging_pause);
    case 'h': write_help_pages(paging_none);
    case 'a': settings.set(gs_keep_asm_file); return for_each_letter(&OptionWord::apply_assembler_letter);
    case 'A': asm_set_by_option = find_assembler_by_name(rest); return require(asm_set_by_option != assembler_none);
    case 'b': return apply_browser_option();
    case 'B': build_all = take_sign(); return;
    case 'C': return for_each_letter(&OptionWord::apply_code_letter);
    case 'd': return require(define_macro_option(rest));
    case 'D': settings.set(gs_def_file); return for_each_letter(&OptionWord::apply_def_file_letter);
    case 'e': exe_path = fix_path(rest, current_as_dot); return;
    case 'E': return switch_by_sign(gs_omit_linking);
    case 'f': require(rest == "PIC"); return request_pic(true);
    case 'F': return apply_file_option();
    case 'g': return apply_debug_option();
    case 'i':
        if (rest.empty())
            write_info_page();
        options.info_request += rest;
        return;
    case 'I': return add_paths(options.includes, includes_path, rest, paths_at_end);
    case 'k':
        require(!rest.empty());
        linker_options += concat_text({" ", rest});
        return;
    case 'l': options.write_logo = take_sign(); return;
    case 'M': return require(set_compile_mode(upper_shortstring(rest), mode_of_every_module));
    case 'n':
        require(rest.empty());
        options.no_config_file = true;
        return;
    case 'o': require(!rest.empty()); return set_output_name(take_value_with_macros());
    case 'O': return for_each_letter(&OptionWord::apply_optimizer_letter);
    case 'p': return apply_profile_option();
    case 'R': return require(select_asm_mode(upper_shortstring(rest), settings.asm_mode));
    case 's': return apply_script_option();
    case 'S': return apply_syntax_option();
    case 'T': return apply_target_option();
    case 'u': return set_macro_defined(rest, macro_undefined);
    case 'U': return for_each_letter(&OptionWord::apply_unit_letter);
    case 'v': return require(set_verbosity_letters(rest));
    case 'W': return for_each_letter(&OptionWord::apply_application_letter);
    case 'X': return for_each_letter(&OptionWord::apply_executable_letter);
    default: return; // Among these are -m, -P and -V, which are accepted and do nothing.
    }
}

void OptionWord::add_paths(TSearchPathList& pending, TSearchPathList& global, std::string_view paths, PathPlace place,
                           std::string_view base) const
{
    (from_command_line ? pending : global)
        .add_search_path_relative(base, paths, from_command_line ? paths_at_end : place);
}

/// -a
void OptionWord::apply_assembler_letter(char letter)
{
    switch (letter) {
    case '-':
        settings.global_switches -=
            {gs_keep_asm_file, gs_asm_pipe, gs_asm_source_lines, gs_asm_regalloc, gs_asm_tempalloc, gs_asm_nodes};
        return;
    case 'l': return settings.set(gs_asm_source_lines);
    case 'n': return settings.set(gs_asm_nodes);
    case 'p': settings.set(gs_keep_asm_file, false); return switch_by_sign(gs_asm_pipe);
    case 'r': return settings.set(gs_asm_regalloc);
    case 't': return settings.set(gs_asm_tempalloc);
    default: illegal();
    }
}

/// -b
void OptionWord::apply_browser_option()
{
    if (take_sign())
        settings.set(ms_browser_info);
    else
        settings.module_switches -= {ms_browser_info, ms_local_browser_info};
    if (accept('l'))
        switch_by_sign(ms_local_browser_info);
    require(rest.empty());
}

/// -C
void OptionWord::apply_code_letter(char letter)
{
    switch (letter) {
    case 'c': return require(calling_convention_by_name(take_value(), settings.default_call_convention));
    case 'D': return switch_by_sign(ms_create_dynamic);
    case 'e': return switch_by_sign(ms_fp_emulation);
    case 'f': return require(fpu_type_by_name(take_value(), settings.fpu_type));
    case 'F': return require(parse_min_fp_const_precision(take_value(), settings.min_fp_const_precision));
    case 'g': return request_pic(take_sign());
    case 'h': heap_size = take_size(INT32_MAX); return;
    case 'i': return switch_by_sign(ls_io_checks);
    case 'n': return switch_by_sign(gs_omit_linking);
    case 'o': return switch_by_sign(ls_overflow_checks);
    case 'O': return switch_by_sign(ls_possible_overflow_checks);
    case 'p': return require(arm_cpu_type_by_name(take_value(), settings.cpu_type));
    case 'P': return apply_set_packing();
    case 'r': return switch_by_sign(ls_range_checks);
    case 'R': switch_by_sign(ls_range_checks); return settings.set(ls_object_checks, settings.has(ls_range_checks));
    case 's': stack_size = take_size(max_stack_size_option); return;
    case 't': return switch_by_sign(ls_stack_checks);
    case 'X': return switch_by_sign(ms_create_smart);
    default: illegal();
    }
}

/// -CP
void OptionWord::apply_set_packing()
{
    constexpr std::string_view key = "PACKSET=";
    constexpr std::pair<std::string_view, int8_t> packings[] = {{"0", 0}, {"1", 1}, {"DEFAULT", 1}, {"NORMAL", 1},
                                                                {"2", 2}, {"4", 4}, {"8", 8}};
    require(starts_with_nocase(rest, key));
    const std::string_view value = take_value().substr(key.size());
    for (const auto& [name, packing] : packings) {
        if (name == value) {
            settings.set_alloc = packing;
            return;
        }
    }
    illegal();
}

/// -D
void OptionWord::apply_def_file_letter(char letter)
{
    switch (letter) {
    case '-': pm_application = false; return settings.set(gs_def_file, false);
    case 'd': description = take_value(); return;
    case 'v': return set_library_version(take_value());
    case 'w': pm_application = true; return;
    default: illegal();
    }
}

/// -F
void OptionWord::apply_file_option()
{
    const char letter = take_letter();
    const std::string value = take_value_with_macros();
    switch (letter) {
    case 'a': autoload_units = value; return;
    case 'c': return select_source_code_page(value);
    case 'C': rc_compiler_name = value; return;
    case 'D': utilities_dir = fix_path(value, current_as_dot); return;
    case 'e': return set_redirect_file(value);
    case 'E': output_exe_dir = fix_path(value, current_as_dot); return;
    case 'g': return report_obsolete("-Fg", "-Fl");
    case 'i': return add_paths(options.includes, includes_path, value);
    case 'l': return add_paths(options.libraries, libraries_path, value, paths_at_front, system_root);
    case 'L': dynamic_linker = value; return require(!value.empty());
    case 'm':
        if (std::optional<tcodepagemap> map = load_code_page_map(value, value + ".txt"))
            return register_code_page_map(std::move(*map));
        illegal();
    case 'o': return add_paths(options.objects, objects_path, value);
    case 'r': pending_message_file = value; return;
    case 'R': res_linker_name = value; return;
    case 'u': return add_paths(options.units, units_path, value);
    case 'U': output_unit_dir = fix_path(value, current_as_dot); return;
    default: illegal();
    }
}

/// -g
void OptionWord::apply_debug_option()
{
    switch_by_sign(ms_debug_info);
    if (!settings.has(ms_debug_info)) {
        settings.global_switches -= {gs_heap_trace, gs_line_info};
        settings.set(ls_pointer_checks, false);
        trash_variable_mode = -1;
    } else if (debug_format_by_option == dbg_none)
        debug_format_by_option = active_target_record.debug_format;
    if (!relocatable_given)
        relocatable = false;
    for_each_letter(&OptionWord::apply_debug_letter);
}

void OptionWord::apply_debug_letter(char letter)
{
    switch (letter) {
    case 'c': return switch_by_sign(ls_pointer_checks);
    case 'h': return switch_by_sign(gs_heap_trace);
    case 'l': return switch_by_sign(gs_line_info);
    case 'o': return require(parse_debug_switches(take_value(), settings.debug_switches));
    case 'p': return switch_by_sign(gs_stabs_preserve_case);
    case 's': debug_format_by_option = dbg_stabs; return;
    case 't': trash_variable_mode = take_sign() ? (trash_variable_mode + 1) % trash_patterns : -1; return;
    case 'v': return switch_by_sign(gs_valgrind);
    case 'w': debug_format_by_option = !accept('2') && accept('3') ? dbg_dwarf3 : dbg_dwarf2; return;
    default: illegal();
    }
}

/// -O
void OptionWord::apply_optimizer_letter(char letter)
{
    OptimizerSwitchSet& switches = settings.optimizer_switches;
    switch (letter) {
    case '-': options.alignment = {}; return switches.clear();
    case '1': return switches.add(level1_optimizer_switches);
    case '2': return switches.add(level2_optimizer_switches);
    case '3': return switches.add(level2_optimizer_switches | OptimizerSwitchSet{opt_level3});
    case 'a': return require(parse_alignment_spec(take_value(), options.alignment));
    case 'g': return report_obsolete("-Og", "-Os");
    case 'G': return emit_message(msg::obsolete_switch, "-OG");
    case 'o': return require(parse_optimizer_switches(take_value(), switches));
    case 'p': return apply_optimizer_processor();
    case 'r': return report_obsolete("-Or", "-O2 or -Ooregvar");
    case 's': return switches.add(opt_size);
    case 'u': return report_obsolete("-Ou", "-Oouncertain");
    default: illegal();
    }
}

/// -Op
void OptionWord::apply_optimizer_processor()
{
    const std::string_view name = take_value();
    if (arm_cpu_type_by_name(name, settings.optimize_cpu_type))
        return;
    require(name.size() == 1 && name[0] >= '1' && name[0] <= '5');
    report_obsolete("-Op<nr>", "-Op<name>");
}

/// -p
void OptionWord::apply_profile_option()
{
    require(rest == "-" || accept('g'));
    switch_by_sign(ms_profile);
    require(rest.empty());
    set_macro_defined("VLT_PROFILE", settings.has(ms_profile) ? macro_defined : macro_undefined);
}

/// -s
void OptionWord::apply_script_option()
{
    constexpr GlobalSwitchSet script_switches{gs_assemble_by_script, gs_omit_linking, gs_external_linker};
    if (!take_sign())
        settings.global_switches -= script_switches;
    else {
        settings.global_switches |= script_switches;
        if (accept('h'))
            settings.set(gs_link_on_target, false);
        else if (accept('t'))
            settings.set(gs_link_on_target);
        else if (accept('r'))
            settings.global_switches |= {gs_skip_regalloc, gs_keep_asm_file};
    }
    require(rest.empty());
}

/// -S
void OptionWord::apply_syntax_option()
{
    if (!accept('I'))
        return for_each_letter(&OptionWord::apply_syntax_letter);
    require(equal_nocase(rest, "COM") || equal_nocase(rest, "CORBA"));
    settings.interface_type = equal_nocase(rest, "COM") ? interfaces_com : interfaces_corba;
}

void OptionWord::apply_syntax_letter(char letter)
{
    switch (letter) {
    case '-':
        settings.global_switches -= {gs_constructor_init_done, gs_exceptions};
        settings.module_switches -= {ms_goto, ms_macros, ms_c_operators, ms_static_keyword};
        settings.local_switches -= {ls_assertions, ls_inline, ls_long_strings};
        return;
    case '2': return require(set_compile_mode("OBJVLT", mode_of_every_module));
    case 'a': return switch_by_sign(ls_assertions);
    case 'c': return switch_by_sign(ms_c_operators);
    case 'd': return require(set_compile_mode("DELPHI", mode_of_every_module));
    case 'e': return set_error_flags(take_value());
    case 'f': return apply_feature();
    case 'g': return switch_by_sign(ms_goto);
    case 'h': return switch_by_sign(ls_long_strings);
    case 'i': return switch_by_sign(ls_inline);
    case 'k': return switch_by_sign(gs_load_vltylix);
    case 'm': return switch_by_sign(ms_macros);
    case 'o': return require(set_compile_mode("TP", mode_of_every_module));
    case 's': return switch_by_sign(gs_constructor_init_done);
    case 't': return switch_by_sign(ms_static_keyword);
    case 'v': return switch_by_sign(gs_vector_operations);
    case 'x': return switch_by_sign(gs_exceptions);
    default: illegal();
    }
}

/// -Sf
void OptionWord::apply_feature()
{
    const std::string_view name = take_value();
    if (name == "-")
        feature_set.clear();
    else
        require(feature_by_name(name));
}

/// -T: the first one holds.
void OptionWord::apply_target_option()
{
    if (target_set_by_option != target_none) {
        if (!options.repeating_first_pass && !equal_nocase(rest, active_target_record.short_name))
            emit_message(msg::target_already_set, active_target_record.short_name);
        return;
    }
    target_set_by_option = find_target_by_name(rest);
    require(target_set_by_option != target_none);
    // The configuration file's sections for the default target would stand, with its units and tools.
    if (options.config_file_read && target_set_by_option != active_target_record.system)
        emit_message(msg::target_chosen_too_late, rest, active_target_record.short_name);
    define_target_macros(macro_undefined);
    set_target(target_set_by_option);
    define_target_macros(macro_defined);
}

/// -U
void OptionWord::apply_unit_letter(char letter)
{
    switch (letter) {
    case '-': settings.set(ms_compile_system, false); return settings.set(gs_check_unit_name, false);
    case 'n': return settings.set(gs_check_unit_name, false);
    case 'p': take_value(); return report_obsolete("-Up", "-Fu");
    case 'r': release_units = true; return;
    case 's': return settings.set(ms_compile_system);
    default: illegal();
    }
}

/// -W
void OptionWord::apply_application_letter(char letter)
{
    switch (letter) {
    case 'A': app_type = take_sign() ? app_native : app_console; return;
    case 'B':
        if (rest.empty())
            relocatable = relocatable_given = true;
        else
            image_base_text = image_base_text.value_or(std::string(take_value()));
        return;
    case 'C': app_type = take_sign() ? app_console : app_gui; return;
    case 'D':
        use_def_file = take_sign();
        use_def_file_given = true;
        return;
    case 'F': app_type = take_sign() ? app_full_screen : app_console; return;
    case 'G': app_type = take_sign() ? app_gui : app_console; return;
    case 'I':
        generate_import_section = take_sign();
        import_section_given = true;
        return;
    case 'N':
    case 'R':
        relocatable = take_sign() == (letter == 'R');
        relocatable_given = true;
        return;
    case 'T': app_type = take_sign() ? app_tool : app_console; return;
    default: illegal();
    }
}

/// -X
void OptionWord::apply_executable_letter(char letter)
{
    switch (letter) {
    case '-':
        settings.global_switches -= {gs_strip, gs_link_static_libs, gs_link_map};
        return set_link_mode(gs_link_static);
    case 'c': link_pass_shared = true; return;
    case 'd': no_std_lib_path = true; return;
    case 'D': return choose_link_mode(gs_link_shared);
    case 'e': return switch_by_sign(gs_external_linker);
    case 'f':
    case 'p': return;
    case 'g': return switch_by_sign(gs_separate_debug_file);
    case 'i': return settings.set(gs_external_linker, !take_sign());
    case 'L': return apply_link_order_option();
    case 'm': return switch_by_sign(gs_link_map);
    case 'M': main_routine_name = take_value(); return;
    case 'P': binutils_prefix = take_value_with_macros(); return;
    case 'r': library_search_root = take_value_with_macros(); return;
    case 'R': system_root = take_value_with_macros(); return;
    case 's': return switch_by_sign(gs_strip);
    case 'S': return choose_link_mode(gs_link_static);
    case 't': return settings.set(gs_link_static_libs);
    case 'v': return switch_by_sign(gs_link_vtable_pass);
    case 'X': return choose_link_mode(gs_link_smart);
    default: illegal();
    }
}

/// -XL
void OptionWord::apply_link_order_option()
{
    const char letter = take_letter();
    const std::string_view value = take_value();
    switch (letter) {
    case 'A': return require(link_order_first.add_link_alias_text(value));
    case 'D': return settings.set(gs_no_default_link_order);
    case 'O': return require(link_order_last.add_link_weight_text(value));
    default: illegal();
    }
}

} // namespace

void apply_option(TOption& options, std::string_view word, OptionSource source)
{
    if (word.empty())
        return;
    emit_message(msg::handling_option, word);
    if (word.starts_with('-')) {
        emit_message(options.first_pass ? msg::interpreting_first_pass_option : msg::interpreting_option, word);
        return OptionWord(options, word, source == option_from_command_line).apply();
    }
    if (word.starts_with('@')) {
        emit_message(msg::nested_response_file);
        abort_option_processing();
    }
    if (!options.main_source_file.empty())
        emit_message(msg::only_one_source_file);
    options.main_source_file = word;
    emit_message(msg::found_source_file, word);
}
