// The base of the linkers that write a response file and leave the work to outside tools.
#pragma once

#include "base/text/command_line.h"
#include "link/linker.h"

#include <array>

/// A command template is a tool's name followed by arguments with $-macros.
struct tlinkerinfo {
    std::array<std::string, 3> exe_commands;
    std::array<std::string, 3> dll_commands;
    std::string response_file_name; ///< With its directory.
    std::string script_file_name;
    std::string extra_options; ///< $OPT
    std::string dynamic_linker;
};

class TExternalLinker : public TLinker {
public:
    void init() override;
    bool make_static_library() override;

protected:
    /// Fills the templates in `info`.
    virtual void set_default_info() {}

    /// Reports "Linking ..." unless that is left to the script.
    static void announce_link(const std::string& output_name);
    /// After a link that went well; the script still needs the file.
    void delete_response_file() const;

    tlinkerinfo info;
};

/// The file name as an argument for the system that will run the tool.
std::string tool_file_argument(std::string_view name);

/// Where the tool is stored. A missing one is an error, switches to script mode and keeps its bare name.
std::string find_util(std::string_view name);

/// Runs the tool now. A failure is an error and switches to script mode.
bool run_link_tool(const std::string& program, const CommandArguments& arguments, const std::string& input_file = {});

/// Whether a script says, before the tool runs, what is being linked.
enum LinkAnnouncement : uint8_t { announce_nothing, announce_product };

/// Runs the tool or, in script mode, adds it to the script; a tool that fails is added too.
/// `input_file` becomes the tool's standard input.
bool execute_linker_command(const std::string& program, const CommandArguments& arguments,
                            LinkAnnouncement announcement, const std::string& input_file = {});

/// The same for a command whose first word is a tool's name without the binutils prefix.
bool execute_binutils_command(CommandArguments command, LinkAnnouncement announcement,
                              const std::string& input_file = {});

/// Runs a command template that is written for a shell, "tool arguments < file", without one: the tool, found like
/// that of `execute_binutils_command`, starts from the words of the template, and the file is its standard input.
bool run_shell_command(std::string_view command_template, std::initializer_list<CommandMacro> macros,
                       LinkAnnouncement announcement);

/// Fills the registry of archivers.
void register_archivers();
