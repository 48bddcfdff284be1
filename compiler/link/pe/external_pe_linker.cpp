// Linking for WinCE with the GNU tools. An image with base relocations or a .def file takes three steps: ld links once
// to list the absolute addresses, dlltool makes an object of that list and the exports, and ld links again with it.
// Both runs must therefore lay the image out alike.
#include "asm/list.h"
#include "asm/object/little_endian.h"
#include "base/files/file_names.h"
#include "base/host/file.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/def_file.h"
#include "link/external_linker.h"
#include "link/pe/linkers.h"
#include "link/pe/pe_stamp.h"
#include "link/targets/ld_script.h"
#include "symbols/module.h"

namespace {

// Turns command templates into calls of ld and dlltool for WinCE and stamps the finished image
// with stack sizes, flags and version. link_image runs the stages in order, and a failed one stops
// the rest: the linker script is written, run_commands expands and runs one command or three, and
// the header is stamped. In script mode the stamping becomes one more command, since there is no
// image yet. The temporary names here must match those in the templates and macros, or the files
// are left behind.
constexpr const char* temporary_files[] = {"base.$$$", "exp.$$$", "deffile.$$$"};

CommandArguments words_if(bool condition, CommandArguments words)
{
    // An empty list stands for an option that is left out.
    return condition ? std::move(words) : CommandArguments();
}

CommandArguments subsystem_option(bool is_dll)
{
    // A DLL names a subsystem only when it is a GUI one, while a program gets "wince" whatever its
    // type.
    return is_dll ? words_if(app_type == app_gui, {"--subsystem", "windows"})
                  : CommandArguments{"--subsystem", "wince"};
}

CommandArguments entry_option(bool is_dll)
{
    const std::string name(pe_entry_name(is_dll));
    return is_dll ? CommandArguments{"--entry", name} : CommandArguments{"--entry=" + name};
}

/// The directive wins over the option.
std::string image_base_option()
{
    // The option's text is taken as hexadecimal digits without a prefix: "400000" gives
    // "--image-base=0x400000". With neither source the result is empty, and ld picks the base.
    const std::string digits =
        image_base_given ? hex_string(static_cast<uint32_t>(image_base)) : image_base_text.value_or("");
    return digits.empty() ? "" : "--image-base=0x" + digits;
}

bool add_pestamp_to_script(const std::string& image_name)
{
    // Indexed by the distance from app_native, so the names must follow the order of the
    // application types from app_native to app_console. The range test below keeps other types
    // from reading outside the table.
    constexpr const char* subsystem_names[] = {"native", "gui", "console"};
    CommandArguments command{"pestamp"};
    if (app_type >= app_native && app_type <= app_console)
        command.insert(command.end(), {"--subsystem", subsystem_names[app_type - app_native]});
    if (!dll_version_text.empty())
        command.insert(command.end(), {"--version", dll_version_text});
    command.insert(command.end(), {"--input", tool_file_argument(image_name), "--stack", std::to_string(stack_size)});
    return execute_binutils_command(command, announce_nothing);
}

PeStamp stamp_from_settings()
{
    // Fields that no setting touches keep the defaults of PeStamp.
    PeStamp stamp;
    stamp.stack_reserve = max_stack_size_given ? max_stack_size : stack_size;
    if (min_stack_size_given)
        stamp.stack_commit = min_stack_size;
    if (pe_flags_given)
        stamp.loader_flags = pe_flags;
    // The header has the major version in the lower 16 bits and the minor in the upper ones:
    // version 2.1 is 0x00010002.
    if (!dll_version_text.empty())
        stamp.image_version = dll_major_version | uint32_t{dll_minor_version} << 16;
    return stamp;
}

bool post_process_pe_image(const std::string& image_name)
{
    // The link has only been written into the script, so there is no file to read or patch here.
    if (in_script_mode())
        return add_pestamp_to_script(image_name);

    std::optional<std::string> image = read_whole_file(image_name);
    if (!image) {
        emit_message(msg::cannot_open_executable, image_name);
        return false;
    }
    // The image is changed in memory and written back only if stamping succeeded, so a file that
    // is refused stays as ld left it. The returned header supplies the sizes reported below.
    const std::optional<std::string> header = stamp_pe_image(*image, stamp_from_settings());
    if (!header || !write_whole_file(image_name, *image)) {
        emit_message(msg::cannot_post_process_executable, image_name);
        return false;
    }
    emit_message(msg::size_of_code, get_32(*header, PeHeader::code_size));
    emit_message(msg::size_of_initialized_data, get_32(*header, PeHeader::data_size));
    emit_message(msg::size_of_uninitialized_data, get_32(*header, PeHeader::bss_size));
    emit_message(msg::stack_reserved, get_32(*header, PeHeader::stack_reserve));
    emit_message(msg::stack_committed, get_32(*header, PeHeader::stack_commit));
    return true;
}

class TExternalLinkerWin final : public TExternalLinker {
public:
    TExternalLinkerWin()
    {
        // The base class drops repeated names. Here repeats are kept, because ld reads its inputs
        // in order and a library may have to be named again after another that needs it.
        shared_library_files.allow_duplicates = true;
        static_library_files.allow_duplicates = true;
    }

private:
    void set_default_info() override;
    bool make_executable() override { return link_image(active_module->exe_file_name, image_executable); }
    bool make_shared_library() override { return link_image(active_module->shared_lib_file_name, image_library); }

    bool link_image(const std::string& image_name, ImageKind kind);
    bool run_commands(const std::string& image_name, bool is_dll) const;
    bool write_response_file();
    void add_shared_libraries(LdScript& script) const;
};

void TExternalLinkerWin::set_default_info()
{
    // The first command has to be a complete link, as it is the only one run when dlltool is not
    // needed. Where it is not the last, $RELOC makes it write base.$$$, which dlltool reads to
    // produce exp.$$$, and the last command links that in.
    const std::string ld = "ld -m arm_wince_pe --disable-reloc-section $OPT ";
    const std::string dlltool = "dlltool -S $ASBIN -D $EXE -e exp.$$$ $RELOC $DEF";
    info.exe_commands = {ld + "$GCSECTIONS $MAP $STRIP $APPTYPE $ENTRY $IMAGEBASE $RELOC -o $EXE -T $RES", dlltool,
                         ld + "$STRIP $APPTYPE $ENTRY $IMAGEBASE -o $EXE -T $RES exp.$$$"};
    info.dll_commands = {ld + "$GCSECTIONS $MAP $STRIP --dll $APPTYPE $ENTRY $IMAGEBASE $RELOC -o $EXE -T $RES",
                         dlltool, ld + "$STRIP --dll $APPTYPE $ENTRY $IMAGEBASE -o $EXE -T $RES exp.$$$"};
}

bool TExternalLinkerWin::link_image(const std::string& image_name, ImageKind kind)
{
    const bool is_dll = kind == image_library;
    announce_link(image_name);
    // After a failure the response file and the temporary files stay where they are.
    if (!write_response_file() || !run_commands(image_name, is_dll) || !post_process_pe_image(image_name))
        return false;
    delete_response_file();
    // In script mode the commands have not run yet, so there are no temporary files to delete.
    if (!in_script_mode())
        for (const char* name : temporary_files)
            delete_file(name);
    return true;
}

bool TExternalLinkerWin::run_commands(const std::string& image_name, bool is_dll) const
{
    const bool has_def_file = !def_file->is_empty();
    // dlltool reads this file through $DEF, so it has to be written before the commands run.
    if (has_def_file)
        def_file->write_def_file();
    const bool needs_dlltool = relocatable || has_def_file;
    const std::string map_name = change_file_ext(active_module->exe_file_name, ".map");

    // $GCSECTIONS is filled in only for a single link. In the three-step form the last command
    // does not have it, and dropping sections in the first run alone would shift the addresses
    // that base.$$$ lists.
    const std::initializer_list<CommandMacro> macros{
        {"$EXE", tool_file_argument(image_name)},
        {"$OPT", split_arguments(info.extra_options)},
        {"$RES", tool_file_argument(info.response_file_name)},
        {"$APPTYPE", subsystem_option(is_dll)},
        {"$ENTRY", entry_option(is_dll)},
        {"$ASBIN", needs_dlltool ? find_util(binutils_prefix + "as") : ""},
        {"$RELOC", words_if(relocatable, {"--base-file", "base.$$$"})},
        {"$IMAGEBASE", image_base_option()},
        {"$GCSECTIONS", smartlink_sections_active() && !needs_dlltool ? "--gc-sections" : ""},
        {"$STRIP", active_settings.has(gs_strip) ? "-s" : ""},
        {"$MAP", words_if(active_settings.has(gs_link_map), {"-Map", tool_file_argument(map_name)})},
        {"$DEF", words_if(has_def_file, {"-d", tool_file_argument(def_file->file_name)})}};

    const std::span<const std::string> commands = is_dll ? info.dll_commands : info.exe_commands;
    // Without base relocations and a .def file just the first ld command runs; either of them
    // brings in dlltool and the second link. The sequence stops at the first failure, since later
    // commands need the files of earlier ones.
    for (const std::string& command : needs_dlltool ? commands : commands.first(1))
        if (!execute_binutils_command(expand_command(command, macros), announce_nothing))
            return false;
    return true;
}

bool TExternalLinkerWin::write_response_file()
{
    // Added before the script is built, because the list is read into it below.
    if (active_settings.has(ms_profile))
        for (std::string_view name : {"gmon", "c", "gcc", "kernel32"})
            shared_library_files.concat_string(name);

    LdScript script(info.response_file_name);
    script.add_search_directories();
    script.start_link_section("INPUT(");
    script.add_files(object_files);
    script.end_link_section(")");
    // ld goes through a group repeatedly until no new symbol is resolved, so static libraries may
    // refer to one another in any order.
    script.start_link_section("GROUP(");
    script.add_files(static_library_files);
    script.end_link_section(")");
    add_shared_libraries(script);
    script.add_text(wince_script());
    return script.write_script();
}

void TExternalLinkerWin::add_shared_libraries(LdScript& script) const
{
    // Returns early so that no empty INPUT() is written.
    if (shared_library_files.is_list_empty())
        return;
    const ttargetinfo& target = active_target_record;
    script.add_link_line("INPUT(");
    for (const TCmdStrListItem* name : shared_library_files) {
        // A DLL is linked through its import library, which is named like a static C library: with
        // "lib" and ".a", "kernel32" is looked for as "libkernel32.a". If that is not found, no
        // message is given and the name goes to ld as a library option.
        if (std::string found; find_library_file(name->str, target.static_c_lib_prefix, target.static_c_lib_ext, found))
            script.add_file(found);
        else
            script.add_library_option(name->str);
    }
    script.add_link_line(")");
}

} // namespace

factory<TLinker()> external_pe_linker_class()
{
    // The class is local to this source, so other code can make one only through this factory.
    return factory<TLinker()>::of<TExternalLinkerWin>();
}
