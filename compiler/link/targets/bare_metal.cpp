// The link of the targets without an operating system.
#include "link/targets/bare_metal.h"

#include "base/settings.h"
#include "base/text/text.h"
#include "link/targets/targets.h"
#include "symbols/module.h"

// Links programs that run without an operating system: a target can take its description from
// bare_metal_target(), and its linker class can call link_elf_file() and, for a raw image,
// extract_image(). link_elf_file() writes one ld script with the start-up object, the inputs, the
// C compiler's closing objects and the memory layout, and then runs ld on it. It sets link_libc
// and link_libgcc first, because the helpers that write the script read them. The helpers for the
// inputs also empty the list of shared libraries.
ttargetinfo bare_metal_target(ttargetid id, std::string name, std::string short_name)
{
    return {
        .system = id,
        .name = std::move(name),
        .short_name = std::move(short_name),
        .flags = {tf_needs_symbol_size, tf_smartlink_sections, tf_files_case_sensitive, tf_function_relative_addresses},
        .alignment = elf_alignment};
}

BareMetalLinker::BareMetalLinker()
{
    // Archives are searched once, in order, so those that need each other are named twice.
    shared_library_files.allow_duplicates = true;
    static_library_files.allow_duplicates = true;
}

void BareMetalLinker::set_default_info()
{
    // -T makes the response file the whole linker script, in place of ld's own. --gc-sections
    // drops what nothing refers to, so a layout must KEEP tables that are found by address.
    info.exe_commands[0] = "ld -g $OPT --gc-sections -L. -o $EXE -T $RES";
}

void BareMetalLinker::add_c_startup_objects(LdScript& script) const
{
    if (link_libc)
        script.add_c_runtime_objects({"crti.o"});
    if (link_libgcc)
        script.add_c_runtime_objects({"crtbegin.o"});
}

// Mirrors the opening order: crti.o and crtn.o hold the two ends of the same functions and must
// enclose crtbegin.o and crtend.o.
void BareMetalLinker::add_c_closing_objects(LdScript& script) const
{
    if (link_libgcc)
        script.add_c_runtime_objects({"crtend.o"});
    if (link_libc)
        script.add_c_runtime_objects({"crtn.o"});
}

/// There are no shared libraries: a library that the source asks for is an archive of that name.
void BareMetalLinker::add_inputs_for_host(LdScript& script)
{
    script.add_files(object_files);
    script.add_files(static_library_files);
    while (!shared_library_files.is_list_empty())
        script.add_file("lib" + shared_library_files.take_first_string() + active_target_record.static_lib_ext);
    script.add_link_line(")");
}

void BareMetalLinker::add_inputs_for_target(LdScript& script)
{
    script.add_files(object_files);
    script.add_link_line(")");
    // ld searches a group repeatedly until it resolves no new symbol, so these archives may need
    // each other in any order.
    script.start_link_section("GROUP(");
    script.add_files(static_library_files);
    script.end_link_section(")");

    link_libgcc = link_libc;
    if (shared_library_files.is_list_empty())
        return;
    script.add_link_line("INPUT(");
    while (!shared_library_files.is_list_empty())
        script.add_library_option(shared_library_files.take_first_string());
    // A request for "c" alone gives -lc -lgcc -lc with the default list, since the two archives
    // can need each other.
    if (link_libc)
        for (std::string_view library : c_support_libraries())
            script.add_library_option(library);
    script.add_link_line(")");
}

bool BareMetalLinker::link_elf_file(const std::string& elf_name, std::string_view startup_object,
                                    std::string_view layout)
{
    announce_link(active_module->exe_file_name);
    // Read now, as writing the inputs takes the names off the list.
    link_libc = shared_library_files.find_string("c") != nullptr;
    link_libgcc = shared_library_files.find_string("gcc") != nullptr;

    LdScript script(info.response_file_name);
    script.add_search_directories();
    script.add_link_line("INPUT (");
    script.add_startup_object(concat_text({links_c_code() ? "c" : "", startup_object}));
    add_c_startup_objects(script);
    if (active_settings.has(gs_link_on_target))
        add_inputs_for_target(script);
    else
        add_inputs_for_host(script);
    script.start_link_section("INPUT(");
    add_c_closing_objects(script);
    script.end_link_section(")");
    script.add_text(layout);

    const CommandArguments command =
        expand_command(info.exe_commands[0], {{"$OPT", split_arguments(info.extra_options)},
                                              {"$EXE", tool_file_argument(elf_name)},
                                              {"$RES", tool_file_argument(info.response_file_name)}});
    if (!script.write_script() || !execute_binutils_command(command, announce_product))
        return false;
    delete_response_file();
    return true;
}

bool BareMetalLinker::extract_image(const std::string& elf_name, const std::string& image_name)
{
    // objcopy places sections by load address, so what a layout stores at an "_lma" address lands
    // there in the image.
    return execute_binutils_command(
        {"objcopy", "-O", "binary", tool_file_argument(elf_name), tool_file_argument(image_name)}, announce_product);
}
