// Compiling, copying and merging the resource files of modules.
#include "link/resources.h"

#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/external_linker.h"
#include "symbols/module.h"

#include <unordered_set>

namespace {

/// What the resource compiler has written in this run; an older file of that name beside the source must not win.
std::unordered_set<std::string> freshly_compiled;

bool has_resource_compiler()
{
    return res_info.id != rescompiler_none;
}

/// Whether scripts are compiled to resource files that can be merged, and not straight to objects.
bool resources_are_merged()
{
    return !res_info.rc_bin.empty();
}

// A name set by option goes before the target's own. An empty result means that the target has no
// program for this step, and compile() then does nothing.
const std::string& choose_program_name(bool to_object)
{
    const std::string& by_option = to_object ? res_linker_name : rc_compiler_name;
    if (!by_option.empty())
        return by_option;
    return to_object ? res_info.res_bin : res_info.rc_bin;
}

std::string find_resource_compiler(const std::string& name)
{
    std::string program;
    // A missing tool is reported once: script mode, entered here, silences later calls and makes
    // compile() write its commands to the script.
    if (!find_tool(binutils_prefix + name, program) && !in_script_mode()) {
        emit_message(msg::resource_compiler_not_found);
        enter_script_mode();
    }
    return program;
}

void add_windres_arguments(CommandArguments& arguments, const std::string& tool_directory)
{
    if (const std::string source_directory = extract_file_path(active_module->main_source); !source_directory.empty())
        arguments.insert(arguments.end(), {"--include", file_argument(source_directory)});
    // The cpp beside windres is named only if it exists; otherwise windres picks its own
    // preprocessor.
    const std::string preprocessor = tool_directory + "cpp" + host_target_record.exe_ext;
    if (!tool_directory.empty() && check_file_exists(preprocessor, look_on_disk))
        arguments.push_back("--preprocessor=" + preprocessor);
}

/// Returns false after an error.
bool copy_to_output_directory(std::string& entry, const std::string& source)
{
    const std::string name = extract_file_name(source);
    const std::string copy = active_module->output_path + name;
    // With one directory for both, or if source and copy are the same file, nothing is copied and
    // the entry stays as written.
    if (active_module->output_path == active_module->source_path || is_same_file(source, copy))
        return true;

    // The copy lies directly in the output directory, so the entry drops its own: "icons/app.res"
    // becomes "app.res".
    entry = name;
    const std::optional<std::string> contents = read_whole_file(source);
    if (!contents)
        report_resource_error("Can't open resource file: " + source);
    else if (!write_whole_file(copy, *contents))
        report_resource_error("Can't create resource file: " + copy);
    else
        return true;
    return false;
}

void compile_script(std::string& entry, tresourcefile& script)
{
    const ttargetinfo& target = active_target_record;
    entry = extract_base_name(entry) + (resources_are_merged() ? target.res_ext : target.res_obj_ext);
    script.compile(resources_are_merged() ? resource_to_merge : resource_to_object, active_module->output_path + entry);
    // The key is the path that locate_compiled_resource() builds again from the renamed entry; a
    // different spelling would make it miss.
    freshly_compiled.insert(active_module->output_path + entry);
}

// An absolute entry is used as it is. Otherwise a file beside the source wins, unless this run has
// compiled one of that name into the output directory. If there is neither, the output path is
// returned unchecked.
std::string locate_compiled_resource(const tmodule& module, const std::string& entry)
{
    if (is_absolute_path(entry))
        return entry;
    const std::string beside_source = module.source_path + entry;
    const std::string in_output = module.output_path + entry;
    return !freshly_compiled.contains(in_output) && check_file_exists(beside_source, look_on_disk) ? beside_source
                                                                                                   : in_output;
}

void add_module_resources(tresourcefile& merged, const tmodule& module)
{
    for (const std::string& entry : module.resource_files)
        merged.add_resource_file(locate_compiled_resource(module, entry));
}

} // namespace

void report_resource_error(const std::string& text)
{
    emit_message_text(lvl_error, text);
    enter_script_mode();
}

bool tresourcefile::is_compiled() const
{
    return equal_nocase(extract_file_ext(file_name), active_target_record.res_obj_ext);
}

// This base version merges nothing: each call makes the given file the current one and compiles it
// at once to an object beside it, so "out/app.res" yields "out/app" with the object extension.
void tresourcefile::add_resource_file(const std::string& name)
{
    file_name = name;
    compile(resource_to_object, change_file_ext(name, active_target_record.res_obj_ext));
}

// Turns file_name into output_name with one of the target's two commands. The command is run, or
// written to the script in script mode, and a resulting object joins the active module's link
// inputs.
void tresourcefile::compile(ResourceOutput wanted, const std::string& output_name)
{
    const bool to_object = wanted == resource_to_object;
    const std::string& program_name = choose_program_name(to_object);
    if (program_name.empty())
        return;
    const std::string program = find_resource_compiler(program_name);
    const std::string tool_directory = extract_file_path(program);

    const std::string input = file_argument(file_name);
    const std::string output = file_argument(output_name);
    const std::string includes = tool_directory.empty() ? "." : file_argument(tool_directory);
    // $RES is the input of the command that makes objects but the output of the one that compiles
    // scripts.
    CommandArguments arguments =
        to_object ? expand_command(res_info.res_cmd, {{"$INC", includes}, {"$RES", input}, {"$OBJ", output}})
                  : expand_command(res_info.rc_cmd, {{"$INC", includes}, {"$RC", input}, {"$RES", output}});
    if (res_info.res_bin == "windres")
        add_windres_arguments(arguments, tool_directory);

    if (!in_script_mode()) {
        emit_message(msg::compiling_resource, file_name);
        emit_message(msg::calling_resource_compiler, program, join_arguments(arguments, quote_if_needed));
        if (run_link_tool(program, arguments) && to_object)
            post_process(output_name);
    }
    // A second test and not an else, so that a step whose run has switched to script mode is
    // written to the script as well.
    if (in_script_mode())
        asm_script->add_link_step(program, arguments, output_name);
    // A command without $OBJ is not told to write this object, so there is nothing to link.
    if (to_object && res_info.res_cmd.find("$OBJ") != std::string::npos)
        active_module->link_other_obj_files.add_link(output_name, {link_always});
}

void compile_resource_files()
{
    // By reference, because the helpers rename entries to what merge_resource_files() must look
    // for.
    for (std::string& entry : active_module->resource_files) {
        if (!has_resource_compiler()) {
            emit_message(msg::resources_unsupported);
            continue;
        }
        const std::string source = is_absolute_path(entry) ? entry : active_module->source_path + entry;
        const std::unique_ptr<tresourcefile> file = res_info.res_file_class.create(source);
        if (!file->is_compiled())
            compile_script(entry, *file);
        else if (!copy_to_output_directory(entry, source))
            return;
    }
}

void merge_resource_files()
{
    // Without a merge step the scripts became objects already; in script mode the files to merge
    // may not have been written yet.
    if (!has_resource_compiler() || !resources_are_merged() || in_script_mode())
        return;
    const std::unique_ptr<tresourcefile> merged =
        res_info.res_file_class.create(active_module->output_path + "vlt-res" + active_target_record.res_ext);
    for (const tmodule* unit : used_units_list)
        add_module_resources(*merged, *unit);
    add_module_resources(*merged, *active_module);
    merged->finalize_resource_file();
}
