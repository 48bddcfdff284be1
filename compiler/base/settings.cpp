// The settings and their defaults.
#include "base/settings.h"

#include "base/files/file_names.h"
#include "base/host/system.h"
#include "base/text/text.h"
#include "base/version.h"

// reset_global_settings renews only the first of these; the second gets its values by being copied
// from it.
tcompilersettings option_settings, active_settings;

std::string main_source_dir, main_source_name, main_source_as_given, autoload_units, main_routine_name;
// Minus one stands for no pattern, so clearing this variable to zero would not switch the filling
// off.
int compile_depth, trash_variable_mode = -1;
bool main_is_library, build_all, release_units;
RuntimeFeatures feature_set;
int32_t jump_buffer_size;

ttargetid target_set_by_option;
DebugFormatId debug_format_by_option;
AssemblerId asm_set_by_option;

std::string exe_path, output_file_name, output_exe_dir, output_unit_dir;
// Optional, so that a prefix or suffix given as empty text differs from one that was never given.
std::optional<std::string> output_lib_prefix, output_lib_suffix;
TSearchPathList units_path, includes_path, libraries_path, objects_path, frameworks_path;

std::string utilities_dir, binutils_prefix, rc_compiler_name, res_linker_name;
std::string linker_options, dynamic_linker, library_search_root, system_root;
bool link_pass_shared, no_std_lib_path, link_type_given;
TLinkStrMap link_order_first, link_order_last;

ApplicationType app_type;
int32_t stack_size, heap_size, pe_flags, image_base, min_stack_size, max_stack_size;
bool pm_application, description_given, pe_flags_given, image_base_given, min_stack_size_given, max_stack_size_given;
std::optional<std::string> image_base_text;
std::string description, dll_version_text, screen_name, thread_name, copyright_text;
uint16_t dll_major_version, dll_minor_version, dll_revision;
bool use_def_file, use_def_file_given, generate_import_section, import_section_given, relocatable, relocatable_given;

namespace {

// Assigns each variable a freshly made value of its type: zero, false, an empty string or an
// optional without a value. For tcompilersettings that means its member initializers, so pack_enum
// goes back to 4 and not to 0.
template <typename... Values>
void clear_all(Values&... values)
{
    ((values = Values()), ...);
}

void init_exe_path()
{
    // An environment variable that is set but empty counts as unset, and the directory of the
    // running executable is used.
    std::string path = get_env_value("KVR_EXEC_PATH").value_or("");
    if (path.empty())
        path = extract_file_path(host_executable_name());
    exe_path = fix_path(path, current_as_empty);
}

} // namespace

// Prepares the globals for a new compilation in the same process. A global that is neither in
// these lists nor assigned below keeps its value from the run before, so a new setting has to be
// added here or in release_global_settings.
void reset_global_settings()
{
    release_global_settings();
    // A compile_depth of zero means that no source is open yet; the main source makes it 1.
    clear_all(option_settings, main_source_dir, main_source_name, main_source_as_given, compile_depth, main_is_library,
              build_all, release_units, autoload_units);
    clear_all(target_set_by_option, debug_format_by_option, asm_set_by_option);
    clear_all(output_file_name, output_exe_dir, output_unit_dir, output_lib_prefix, output_lib_suffix);
    clear_all(utilities_dir, binutils_prefix, rc_compiler_name, res_linker_name, linker_options, dynamic_linker,
              library_search_root, system_root, link_pass_shared, no_std_lib_path, link_type_given);
    clear_all(stack_size, pm_application, description_given, pe_flags_given, image_base_given, min_stack_size_given,
              max_stack_size_given, dll_version_text, dll_minor_version, dll_revision, screen_name, thread_name,
              copyright_text);
    clear_all(use_def_file, use_def_file_given, generate_import_section, import_section_given, relocatable,
              relocatable_given);

    init_exe_path();
    // From here on come the defaults that differ from the zero or empty value clear_all would
    // give.
    main_routine_name = "main";
    // These two are the first and last entries of feature_names, so every feature named there
    // starts switched on. One added after the last would be left out until this range is extended.
    feature_set = RuntimeFeatures::range(feature_heap, feature_stackcheck);
    trash_variable_mode = -1;
    jump_buffer_size = -1;
    app_type = app_console;
    // Only a default text: description_given was cleared above, so it does not count as the user's
    // choice.
    description = concat_text({"Compiled by VLT ", version_string, " - ", target_cpu_name});
    // With the minor number cleared above, the default version is 1.0.
    dll_major_version = 1;
}

// Empties the search paths, the link order maps and the image base text. It can be called by
// itself or repeatedly, and the other settings stay readable afterwards.
void release_global_settings()
{
    clear_all(image_base_text, units_path, includes_path, libraries_path, objects_path, frameworks_path,
              link_order_first, link_order_last);
}
