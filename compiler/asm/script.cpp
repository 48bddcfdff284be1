#include "asm/script.h"

#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/command_line.h"
#include "base/text/text.h"

std::unique_ptr<TAsmScript> asm_script;

namespace {

class TAsmScriptDos final : public TAsmScript {
public:
    using TAsmScript::TAsmScript;

    bool write_script() override
    {
        add_script_line_first("@echo off");
        add_script_lines({"goto end", ":asmend", "echo An error occured while assembling %THEFILE%", "goto end",
                          ":linkend", "echo An error occured while linking %THEFILE%", ":end"});
        return TScript::write_script();
    }

private:
    void emit_assemble_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_lines({"SET THEFILE=" + subject, "echo Assembling %THEFILE%"});
        add_script_lines({command, "if errorlevel 1 goto asmend"});
    }
    void emit_link_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_lines({"SET THEFILE=" + subject, "echo Linking %THEFILE%"});
        add_script_lines({command, "if errorlevel 1 goto linkend"});
    }
    std::string delete_file_command(const std::string& name) const override { return "Del " + name; }
    std::string delete_directory_command(const std::string& name) const override { return "Rmdir " + name; }
};

class TAsmScriptAmiga final : public TAsmScript {
public:
    using TAsmScript::TAsmScript;

    bool write_script() override
    {
        add_script_lines({"skip end", "lab asmend", "why", "echo An error occured while assembling $THEFILE",
                          "skip end", "lab linkend", "why", "echo An error occured while linking $THEFILE", "lab end"});
        return TScript::write_script();
    }

private:
    void emit_assemble_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_lines({"SET THEFILE " + subject, "echo Assembling $THEFILE"});
        add_script_lines({command, "if error", "why", "skip asmend", "endif"});
    }
    void emit_link_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_lines({"SET THEFILE " + subject, "echo Linking $THEFILE"});
        add_script_lines({command, "if error", "skip linkend", "endif"});
    }
    std::string delete_file_command(const std::string& name) const override { return "Delete " + name + " Quiet"; }
    std::string delete_directory_command(const std::string& name) const override
    {
        return "Delete " + name + " All Quiet";
    }
};

class TAsmScriptUnix final : public TAsmScript {
public:
    using TAsmScript::TAsmScript;

    bool write_script() override
    {
        lines.insert(lines.begin(),
                     {"#!/bin/sh", "DoExitAsm ()", R"({ echo "An error occurred while assembling $1"; exit 1; })",
                      "DoExitLink ()", R"({ echo "An error occurred while linking $1"; exit 1; })"});
        return TScript::write_script();
    }

private:
    std::string quote(std::string_view word) const override { return quote_for_shell(word); }
    std::string exit_on_failure(const std::string& function, const std::string& subject) const
    {
        return "if [ $? != 0 ]; then " + function + " " + (subject.empty() ? "" : quote(subject)) + "; fi";
    }
    void emit_assemble_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_line("echo Assembling " + quote(subject));
        add_script_lines({command, exit_on_failure("DoExitAsm", subject)});
    }
    void emit_link_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_line("echo Linking " + quote(subject));
        add_script_lines({"OFS=$IFS", "IFS=\"", "\"", command, exit_on_failure("DoExitLink", subject), "IFS=$OFS"});
    }
    std::string delete_file_command(const std::string& name) const override { return "rm " + name; }
    std::string delete_directory_command(const std::string& name) const override { return "rmdir " + name; }
};

class TAsmScriptMPW final : public TAsmScript {
public:
    using TAsmScript::TAsmScript;

    bool write_script() override
    {
        add_script_line_first("# Script for assembling and linking a Veltro program on MPW (MacOS)");
        add_script_line("Echo Done");
        return TScript::write_script();
    }

private:
    static constexpr std::string_view exit_on_failure = R"(Exit If "{Status}" != 0)";

    void emit_assemble_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_line("Echo Assembling " + subject);
        add_script_lines({command, exit_on_failure});
    }
    void emit_link_step(std::string command, const std::string& subject) override
    {
        if (!subject.empty())
            add_script_line("Echo Linking " + subject);
        add_script_lines({command, exit_on_failure});
        if (app_type == app_console)
            add_script_lines({R"(Rez -append "{RIncludes}"SIOW.r -o )" + subject, exit_on_failure});
    }
    std::string delete_file_command(const std::string& name) const override { return "Delete " + name; }
    std::string delete_directory_command(const std::string& name) const override { return "Delete " + name; }
};

} // namespace

const ttargetinfo& script_system()
{
    return active_settings.has(gs_link_on_target) ? active_target_record : host_target_record;
}

std::string script_fix_file_name(std::string_view name)
{
    return active_settings.has(gs_link_on_target) ? fix_target_file_name(name) : fix_file_name(name);
}

TScript::TScript(std::string_view name) : file_name(fix_file_name(name)) {}

bool TScript::write_script()
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append(script_system().newline);
    lines.clear();
    if (!write_whole_file(file_name, text)) {
        emit_message(msg::cannot_write_script, file_name);
        return false;
    }
    if (executable)
        make_file_executable(file_name);
    return true;
}

TAsmScript::TAsmScript(std::string_view name) : TScript(change_file_ext(name, script_system().script_ext))
{
    executable = true;
}

std::string TAsmScript::quote(std::string_view word) const
{
    return quote_if_needed(word);
}

std::string TAsmScript::command_line(std::string_view program, std::span<const std::string> arguments) const
{
    std::string line = quote(program);
    for (const std::string& argument : arguments)
        line += " " + quote(argument);
    return line;
}

void TAsmScript::add_script_lines(std::initializer_list<std::string_view> more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

void TAsmScript::add_assemble_step(std::string_view program, std::span<const std::string> arguments,
                                   std::string_view subject)
{
    emit_assemble_step(command_line(program, arguments), script_fix_file_name(subject));
}

void TAsmScript::add_link_step(std::string_view program, std::span<const std::string> arguments,
                               std::string_view subject, std::string_view input_file)
{
    std::string command = command_line(program, arguments);
    if (!input_file.empty())
        command += " < " + quote(script_fix_file_name(input_file));
    emit_link_step(std::move(command), script_fix_file_name(subject));
}

void TAsmScript::add_delete_file(std::string_view name)
{
    add_script_line(delete_file_command(quote(script_fix_file_name(file_argument(name)))));
}

void TAsmScript::add_delete_directory(std::string_view name)
{
    add_script_line(delete_directory_command(quote(script_fix_file_name(file_argument(name)))));
}

void create_asm_script_for_os(std::string_view base_name)
{
    switch (script_system().script_kind) {
    case script_dos: asm_script = std::make_unique<TAsmScriptDos>(base_name); break;
    case script_unix: asm_script = std::make_unique<TAsmScriptUnix>(base_name); break;
    case script_amiga: asm_script = std::make_unique<TAsmScriptAmiga>(base_name); break;
    case script_mpw: asm_script = std::make_unique<TAsmScriptMPW>(base_name); break;
    case script_none: asm_script = nullptr; break;
    }
}

void TLinkRes::add_link_line(std::string_view line)
{
    if (!line.empty())
        lines.emplace_back(line);
}

void TLinkRes::add_link_file_name(std::string_view name)
{
    add_link_line(pending_section);
    pending_section.clear();
    if (name.empty())
        return;
    // The linker would take a name like 1.o for a number.
    const char initial = upcase_char(name[0]);
    if ((initial >= 'A' && initial <= 'Z') || std::string_view("\"./\\").find(initial) != std::string_view::npos)
        add_link_line(name);
    else
        add_link_line(current_directory_prefix(script_system()).append(name));
}

void TLinkRes::end_link_section(std::string_view trailer)
{
    if (pending_section.empty())
        add_link_line(trailer);
    pending_section.clear();
}
