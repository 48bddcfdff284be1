// Text files written for other programs: the script that takes the assembler and linker commands which the
// compiler was told not to run (or could not), and the response files of linkers.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ttargetinfo;

// The system that will run the script: the host, or with -st the target.
const ttargetinfo& script_system();
// The name as that system spells it.
std::string script_fix_file_name(std::string_view name);

class TScript {
public:
    explicit TScript(std::string_view name);
    virtual ~TScript() = default;

    void add_script_line(std::string line) { lines.push_back(std::move(line)); }
    void add_script_line_first(std::string line) { lines.insert(lines.begin(), std::move(line)); }
    bool is_script_empty() const { return lines.empty(); }
    // Writes the lines and forgets them. A failure is reported as an error and gives false.
    virtual bool write_script();

    std::string file_name;
    std::vector<std::string> lines;

protected:
    bool executable = false;
};

// The steps take plain words and names; the script quotes them as its shell requires.
class TAsmScript : public TScript {
public:
    // The name gets the script extension.
    explicit TAsmScript(std::string_view name);

    // `subject` names what is being made, for the script's messages; it may be empty.
    void add_assemble_step(std::string_view program, std::span<const std::string> arguments, std::string_view subject);
    // `input_file`, if given, becomes the program's standard input.
    void add_link_step(std::string_view program, std::span<const std::string> arguments, std::string_view subject,
                       std::string_view input_file = {});
    void add_delete_file(std::string_view name);
    void add_delete_directory(std::string_view name);

protected:
    virtual std::string quote(std::string_view word) const;
    virtual void emit_assemble_step(std::string command, const std::string& subject) = 0;
    virtual void emit_link_step(std::string command, const std::string& subject) = 0;
    virtual std::string delete_file_command(const std::string& quoted_name) const = 0;
    virtual std::string delete_directory_command(const std::string& quoted_name) const = 0;

    void add_script_lines(std::initializer_list<std::string_view> more);

private:
    std::string command_line(std::string_view program, std::span<const std::string> arguments) const;
};

// The script of this run; null if the system that would run it has no script dialect.
extern std::unique_ptr<TAsmScript> asm_script;
void create_asm_script_for_os(std::string_view base_name);

// A linker's response file. A section such as "INPUT(" ... ")" appears only if it gets a file.
class TLinkRes : public TScript {
public:
    using TScript::TScript;

    // Empty lines and names are skipped.
    void add_link_line(std::string_view line);
    void add_link_file_name(std::string_view name);
    void start_link_section(std::string_view header) { pending_section = header; }
    void end_link_section(std::string_view trailer);

private:
    std::string pending_section;
};
