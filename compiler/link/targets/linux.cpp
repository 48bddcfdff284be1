// Linux: ELF executables and shared libraries, linked by GNU ld.
//
// A program needs no C library and is then linked statically. Once it names one, it needs the dynamic linker, and a
// start-up object that lets the C library initialise itself.
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "codegen/code_generator.h"
#include "link/external_linker.h"
#include "link/import_export.h"
#include "link/targets/ld_script.h"
#include "link/targets/targets.h"
#include "symbols/def.h"
#include "symbols/module.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace {

/// A C library, known by the dynamic linker that is found under the target's root.
struct LibcKind {
    // This path has two uses: behind system_root it is looked up on the disk of the host, and by
    // itself it is passed to ld as the interpreter of the program.
    std::string_view dynamic_linker;
    // Both start-up names are without extension, which add_startup_object appends.
    std::string_view c_startup_object;
    std::string_view profile_startup_object;
};
constexpr LibcKind uclibc{"/lib/ld-uClibc.so.0", "uckst0", "ugkst0"};
constexpr LibcKind installed_glibc{"/lib/ld-linux.so.2", "ckst0", "gkst0"};
constexpr LibcKind assumed_glibc{"/lib/ld-linux.so.2", "ckst21", "gkst21"};

// The result points to one of the constants above and is never null, so callers may compare it by
// address.
const LibcKind* detect_libc()
{
    // The order decides when both loaders exist under the root: uClibc is then taken.
    for (const LibcKind* kind : {&uclibc, &installed_glibc})
        if (check_file_exists(system_root + std::string(kind->dynamic_linker), look_on_disk))
            return kind;
    // With no loader in sight, as when the target's files are not installed on the host, the glibc
    // path is still used, but with other start-up objects.
    return &assumed_glibc;
}

// The steps share state: set_default_info finds the C library, choose_startup_code picks the
// start-up object from it, and the two make functions write the response file from both. Writing
// that file drains the input lists, so anything that depends on them has to be worked out first.
class tlinkerlinux final : public TExternalLinker {
    void set_default_info() override;
    void set_default_link_order() override;
    void choose_startup_code() override;
    bool make_executable() override;
    bool make_shared_library() override;

    // Empties the lists of object files, static libraries and shared libraries while it writes
    // them, so it can't be repeated for the same link.
    bool write_response_file();
    void add_shared_libraries(LdScript& script);
    CommandArguments dynamic_link_arguments() const;
    bool post_process_executable(const std::string& name) const;
    // The kind is compared by address, which works because detect_libc hands out the constants
    // themselves.
    bool needs_c_runtime_objects() const { return link_libc && libc_kind != &uclibc; }

    // Null until set_default_info has run; choose_startup_code dereferences it without a check.
    const LibcKind* libc_kind = nullptr;
    std::string_view startup_object;
    // Set by choose_startup_code, and also by add_shared_libraries when it meets "c" in the list.
    bool link_libc = false;
    // True if a loaded module names "c" and a link order was asked for. The C library then keeps
    // the place that the order gives it.
    bool reorder_libraries = false;
};

void tlinkerlinux::set_default_info()
{
    // The standard directories are taken below system_root, so that a cross link finds the
    // target's libraries.
    if (!no_std_lib_path)
        libraries_path.add_search_path_relative(system_root, "/lib;/usr/lib;/usr/X11R6/lib", paths_at_front);
    // With "-T" the response file replaces ld's own script; without, the two would be mixed.
    info.exe_commands[0] = "ld $OPT $DYNLINK $STATIC $GCSECTIONS $STRIP -L. -o $EXE -T $RES";
    // The dynamic linker calls the -init symbol when it loads the library and the -fini symbol
    // when it unloads it.
    info.dll_commands[0] =
        "ld $OPT -init VLT_LIB_START -fini VLT_LIB_EXIT -soname $SONAME -shared -L. -o $EXE -T $RES -E";
    // A separate command that make_shared_library runs on the finished file, and only if stripping
    // is asked for.
    info.dll_commands[1] = "strip --discard-all --strip-debug $EXE";
    libc_kind = detect_libc();
    // A default, which dynamic_link_arguments later passes to ld.
    info.dynamic_linker = libc_kind->dynamic_linker;
}

void tlinkerlinux::set_default_link_order()
{
    constexpr std::pair<std::string_view, int32_t> weights[] = {
        {"gcc", 15}, {"c", 100}, {"gmon", 120}, {"dl", 140}, {"pthread", 160}};
    // The weights are entered unless the user has switched the default order off.
    if (!active_settings.has(gs_no_default_link_order))
        for (const auto& [library, weight] : weights)
            link_order_last.add_link_entry(library, "", weight);
}

void tlinkerlinux::choose_startup_code()
{
    const bool profiling = active_settings.has(ms_profile);
    // One module that names "c" is enough, be it the program or a unit it uses.
    link_libc = std::any_of(loaded_module_list.begin(), loaded_module_list.end(),
                            [](const auto& module) { return module->link_other_shared_libs.contains_link("c"); });
    // This must come before profiling is added to link_libc. A profiled program whose modules
    // don't name "c" thus links the C library but isn't reordered, and "c" goes to the end of the
    // list.
    reorder_libraries = link_libc && link_order_requested();
    link_libc |= profiling;

    // A library has one start-up object, whatever the C library and even when profiling. For a
    // program, profiling is tested before the C library, since it sets link_libc as well.
    if (active_module->is_library)
        startup_object = "dllkst0";
    else if (profiling)
        startup_object = libc_kind->profile_startup_object;
    else
        startup_object = link_libc ? libc_kind->c_startup_object : "kst0";
}

/// The C library comes last, unless the user has given the order.
void tlinkerlinux::add_shared_libraries(LdScript& script)
{
    // Has to happen before the loop below, which empties the list.
    if (reorder_libraries)
        apply_link_order(shared_library_files);
    // Without shared libraries no INPUT statement is opened, and none of the additions further
    // down are made either.
    if (shared_library_files.is_list_empty())
        return;
    script.add_link_line("INPUT(");
    while (!shared_library_files.is_list_empty()) {
        const std::string name = shared_library_files.take_first_string();
        // "c" is held back and written once after the loop. The list "c", "m", "dl" comes out as
        // -lm -ldl -lc.
        if (name == "c" && !reorder_libraries)
            link_libc = true;
        else
            script.add_library_option(name);
    }
    // After a reordering "c" was already written in its place by the loop, so it isn't added
    // again.
    if (link_libc && !reorder_libraries)
        script.add_library_option("c");
    // It follows the C library because a static libc calls helper routines in libgcc, and ld takes
    // from an archive just what is undefined when it gets there.
    if (active_settings.has(gs_link_static_libs))
        script.add_library_option("gcc");
    // The GNU loader miscounts its objects, and aborts at exit, in a process without its C library. Only a
    // configured loader says that the library path holds the target's files and not the host's.
    if (!link_libc && !dynamic_linker.empty() && !active_module->is_library &&
        !active_settings.has(gs_link_static_libs))
        script.add_c_runtime_objects({"libc.so.6"});
    script.add_link_line(")");
}

bool tlinkerlinux::write_response_file()
{
    // These libraries must be in the list before add_shared_libraries writes it. "gmon" is named
    // for uClibc alone, as glibc has the profiling routines in itself.
    if (active_settings.has(ms_profile)) {
        if (libc_kind == &uclibc)
            add_shared_library("gmon");
        add_shared_library("c");
    }

    LdScript script(info.response_file_name);
    script.add_search_directories();

    // ld joins sections of the same name in the order of the inputs. The start-up object therefore
    // leads, and crti.o, which holds the opening of the .init and .fini functions, stands before
    // the program's objects.
    script.start_link_section("INPUT(");
    script.add_startup_object(startup_object);
    if (needs_c_runtime_objects())
        script.add_c_runtime_objects({"crtbegin.o", "crti.o"});
    script.add_files(object_files);
    script.end_link_section(")");

    // ld searches the archives of a GROUP again and again until no new symbol is resolved, so
    // static libraries may refer to each other in any order.
    script.start_link_section("GROUP(");
    script.add_files(static_library_files);
    script.end_link_section(")");

    add_shared_libraries(script);

    // crtn.o holds the end of the .init and .fini functions that crti.o opens, and crtend.o ends
    // the tables that crtbegin.o starts, so both must follow all other inputs.
    script.start_link_section("INPUT(");
    if (needs_c_runtime_objects())
        script.add_c_runtime_objects({"crtend.o", "crtn.o"});
    script.end_link_section(")");

    script.add_link_line("ENTRY(_start)");
    script.add_text(linux_script(active_target_record.abi));
    return script.write_script();
}

CommandArguments tlinkerlinux::dynamic_link_arguments() const
{
    // No arguments means a program without a dynamic linker. Profiling is tested by its setting,
    // because write_response_file adds the profiling libraries only after this function has been
    // called.
    if (!active_settings.has(ms_profile) && shared_library_files.is_list_empty())
        return {};
    CommandArguments arguments{"--dynamic-linker=" + info.dynamic_linker};
    if (link_pass_shared)
        arguments.emplace_back("--shared");
    // ld looks here for libraries that the named shared libraries need in turn; the directory
    // isn't recorded in the program.
    if (!library_search_root.empty())
        arguments.insert(arguments.end(), {"--rpath-link", library_search_root});
    return arguments;
}

/// A map takes the place of stripping.
CommandArguments strip_arguments(const std::string& executable)
{
    // With a map requested, gs_strip has no effect on an executable. The map lies beside it under
    // the same name with ".map".
    if (active_settings.has(gs_link_map))
        return {"-Map", tool_file_argument(change_file_ext(executable, ".map"))};
    return active_settings.has(gs_strip) ? CommandArguments{"-s"} : CommandArguments{};
}

bool tlinkerlinux::post_process_executable(const std::string& name) const
{
    // Without resources, or with another resource compiler than the ELF one, the command isn't run
    // and the result is true.
    return !has_resources || res_info.id != rescompiler_elf ||
           execute_binutils_command({"vltres", "-f", "-i", tool_file_argument(name)}, announce_nothing);
}

bool tlinkerlinux::make_executable()
{
    const std::string executable = executable_name();
    announce_link(executable);
    // Dropping unused sections pays only if the assembler output has a section for each routine,
    // so the setting and the target must both allow it.
    const bool collect_sections = asm_info.asm_flags.has(af_smartlink_sections) && target_has(tf_smartlink_sections);
    // The command is built before the response file is written: dynamic_link_arguments asks
    // whether there are shared libraries, and afterwards that list is empty.
    CommandArguments command =
        expand_command(info.exe_commands[0], {{"$OPT", split_arguments(info.extra_options)},
                                              {"$DYNLINK", dynamic_link_arguments()},
                                              {"$STATIC", active_settings.has(gs_link_static_libs) ? "-static" : ""},
                                              {"$GCSECTIONS", collect_sections ? "--gc-sections" : ""},
                                              {"$STRIP", strip_arguments(executable)},
                                              {"$EXE", tool_file_argument(executable)},
                                              {"$RES", tool_file_argument(info.response_file_name)}});
    // Puts the program's global symbols in the dynamic symbol table, where libraries loaded at run
    // time can find them.
    if (has_exports)
        command.emplace_back("-E");
    // ld isn't started if the response file can't be written. When either step fails, the response
    // file is not deleted here.
    if (!write_response_file() || !execute_binutils_command(command, announce_product))
        return false;
    delete_response_file();
    return post_process_executable(executable);
}

bool tlinkerlinux::make_shared_library()
{
    const std::string& library = active_module->shared_lib_file_name;
    announce_link(library);
    // Serves both templates; the one for strip uses none of these values but $EXE. The soname is
    // the bare file name, so that programs don't record the directory the library was built in.
    const auto run = [&](const std::string& command_template) {
        return execute_binutils_command(
            expand_command(command_template, {{"$OPT", split_arguments(info.extra_options)},
                                              {"$SONAME", extract_file_name(library)},
                                              {"$EXE", tool_file_argument(library)},
                                              {"$RES", tool_file_argument(info.response_file_name)}}),
            announce_product);
    };
    if (!write_response_file() || !run(info.dll_commands[0]))
        return false;
    // If stripping fails the whole link counts as failed, although the library already exists.
    if (active_settings.has(gs_strip) && !run(info.dll_commands[1]))
        return false;
    delete_response_file();
    return true;
}

/// The dynamic linker finds the symbols; all that is needed is to link with their libraries.
class timportliblinux final : public timportlib {
    void generate_import_library() override
    {
        // No file is made. The names join the list in which choose_startup_code looks for "c", so
        // importing from a library of that name also brings in the C library.
        for (const TImportLibrary& library : active_module->import_libraries)
            active_module->link_other_shared_libs.add_link(library.name, {link_always});
    }
};

/// Every global symbol is exported, so an export is a global symbol of its name that jumps to the routine.
class texportliblinux final : public texportlib {
    // Nothing to prepare: export_procedure keeps the list in order as it goes.
    void prepare_exports(std::string_view /*module_name*/) override {}
    void export_procedure(texported_item item) override;
    void export_variable(texported_item item) override
    {
        // Variables go into the same sorted list as routines, so a variable and a routine can't
        // share an export name. The mark makes generate_export_table report the variable instead
        // of writing a jump.
        item.is_var = true;
        export_procedure(std::move(item));
    }
    void generate_export_table() override;
};

void texportliblinux::export_procedure(texported_item item)
{
    // ELF symbols are looked up by name, so an index has no meaning here. The item is dropped
    // after the message.
    if (item.options.has(export_by_index))
        return emit_message(msg::export_index_unsupported, "linux");
    std::vector<texported_item>& exports = active_module->exports;
    // The binary search relies on the list being sorted by name, and inserting at the place found
    // keeps it so. With "a" and "d" present, "c" goes before "d"; a second "a" lands on the first
    // and is reported as a duplicate.
    const auto place = std::partition_point(exports.begin(), exports.end(),
                                            [&](const texported_item& other) { return other.name < item.name; });
    if (place != exports.end() && place->name == item.name)
        return emit_message(msg::duplicate_export_name, item.name);
    exports.insert(place, std::move(item));
}

void texportliblinux::generate_export_table()
{
    TAsmList& list = active_asm_data->lists[al_procedures];
    new_section(list, sk_code, "", sord_normal, 0);
    for (const texported_item& item : active_module->exports) {
        // Such an item gets a message but doesn't stop the rest of the table.
        if (item.is_var || !item.sym || item.sym->sym_kind != symkind_proc) {
            emit_message(msg::variable_export_unsupported, "linux");
            continue;
        }
        // The first definition of the symbol gives the routine.
        const std::string& routine = as<tprocsym>(item.sym)->procdef_list.front()->get_mangled_name();
        // The routine already is the global symbol wanted, and a stub would define the same name
        // twice.
        if (routine == item.name)
            continue;
        list.concat(create_align(active_target_record.alignment.proc_align));
        list.concat(create_global_symbol_item_by_name(item.name, st_function));
        // A jump, not a call: arguments and return address stay as the caller left them, and the
        // routine returns straight to that caller.
        code_generator->jump_to_name(list, routine);
        // Closes the symbol, from which its size follows; this target is registered with
        // tf_needs_symbol_size.
        list.concat(create_symbol_end_by_name(item.name));
    }
}

} // namespace

void register_linux_target()
{
    // Registers ways to make the objects, not objects. Both are filed under target_linux, the same
    // key as the target below.
    register_import_library_class(target_linux, factory<timportlib()>::of<timportliblinux>());
    register_export_library_class(target_linux, factory<texportlib()>::of<texportliblinux>());
    register_target({.system = target_linux,
                     .name = "Linux for ARM",
                     .short_name = "Linux",
                     .flags = {tf_needs_symbol_size, tf_smartlink_sections, tf_smartlink_library, tf_needs_symbol_type,
                               tf_files_case_sensitive, tf_function_relative_addresses, tf_requires_proper_alignment},
                     .env_unit_path = "LINUXUNITS",
                     .extra_defines = "UNIX;HASUNIX",
                     .external_linker_class = factory<TLinker()>::of<tlinkerlinux>(),
                     .alignment = elf_alignment});
}
