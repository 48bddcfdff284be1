// Running the outside tools of a link.
#include "link/external_linker.h"

#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "symbols/module.h"

namespace {

/// A link on the target leaves its files behind, so those of several programs must not have one name.
std::string link_file_name(std::string_view name)
{
    if (active_settings.has(gs_link_on_target))
        return concat_text({output_exe_dir, change_file_ext(main_source_name, "_"), name});
    return concat_text({output_exe_dir, name});
}

} // namespace

void TExternalLinker::init()
{
    info.response_file_name = link_file_name("link.res");
    info.script_file_name = link_file_name("script.res");
    // The file names are set first, so they are already there when a target fills its templates.
    // The user's options come last to replace its defaults, and empty ones leave those alone.
    set_default_info();
    if (!linker_options.empty())
        info.extra_options = linker_options;
    if (!dynamic_linker.empty())
        info.dynamic_linker = dynamic_linker;
}

void TExternalLinker::announce_link(const std::string& output_name)
{
    if (!in_script_mode())
        emit_message(msg::linking, output_name);
}

void TExternalLinker::delete_response_file() const
{
    if (!in_script_mode())
        delete_file(info.response_file_name);
}

std::string tool_file_argument(std::string_view name)
{
    return script_fix_file_name(file_argument(name));
}

std::string find_util(std::string_view name)
{
    if (active_settings.has(gs_link_on_target))
        return concat_text({name, active_target_record.exe_ext});
    std::string found;
    // In script mode a missing tool passes without an error. Otherwise the switch to script mode
    // keeps execute_linker_command from running it, so the step only goes into the script.
    if (!find_tool(name, found) && !in_script_mode()) {
        emit_message(msg::util_not_found, tool_with_package(found));
        enter_script_mode();
    }
    emit_message(msg::using_util, found);
    return found;
}

bool run_link_tool(const std::string& program, const CommandArguments& arguments, const std::string& input_file)
{
    // Messages still in the buffer would otherwise show up after the tool's own output.
    flush_message_output();
    const ProgramResult result = run_program(program, arguments, input_file);
    if (!result.succeeded()) {
        emit_message(result.started() ? msg::error_while_linking : msg::cannot_call_linker);
        enter_script_mode();
    }
    return result.succeeded();
}

bool execute_linker_command(const std::string& program, const CommandArguments& arguments,
                            LinkAnnouncement announcement, const std::string& input_file)
{
    // The mode is tested again below because a failing run_link_tool switches it on: the step is
    // then added to the script and false is returned. If script mode was on from the start,
    // nothing runs and the result is true.
    const bool succeeded = in_script_mode() || run_link_tool(program, arguments, input_file);
    if (in_script_mode()) {
        const std::string& product =
            main_is_library ? active_module->shared_lib_file_name : active_module->exe_file_name;
        asm_script->add_link_step(program, arguments, announcement == announce_product ? product : "", input_file);
    }
    return succeeded;
}

bool execute_binutils_command(CommandArguments command, LinkAnnouncement announcement, const std::string& input_file)
{
    // This must precede the erase, which removes the name it reads, and the command must not be
    // empty. With a prefix of x- the command "ld -r a.o" looks for x-ld and passes on "-r a.o".
    const std::string program = find_util(binutils_prefix + command.front());
    command.erase(command.begin());
    return execute_linker_command(program, command, announcement, input_file);
}

bool run_shell_command(std::string_view command_template, std::initializer_list<CommandMacro> macros,
                       LinkAnnouncement announcement)
{
    // Splitting precedes expansion, so a "<" inside a macro's value does not count as a
    // redirection. Of the input part only the first word is used.
    const RedirectedTemplate parts = split_input_redirection(command_template);
    const CommandArguments input = expand_command(parts.input, macros);
    return execute_binutils_command(expand_command(parts.command, macros), announcement,
                                    input.empty() ? std::string() : input.front());
}
