// The interpreter of link scripts.
#include "link/internal/internal_linker.h"

#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "link/internal/map_file.h"
#include "symbols/module.h"

namespace {

// Builds an image by parsing the subclass's script lines into commands and walking them three
// times: to load inputs, to put sections in order, and to give out positions. The phases pass
// their work on through one TExeOutput, so they must run in that order. Each of them reports
// failure from the shared error count, which skips the later phases and the writing. Imports noted
// by add_import_symbol and archives opened during loading are held in the linker and feed symbol
// resolution.
void print_link_script(const std::vector<std::string>& lines, texemap& map)
{
    map.write_map_line("Used linker script");
    map.write_map_line("");
    for (const std::string& line : lines)
        map.write_map_line(line);
}

void report_sizes(TExeOutput& output)
{
    compiler_status.code_size = static_cast<int32_t>(output.size_of_section(".text"));
    compiler_status.data_size = static_cast<int32_t>(output.size_of_section(".data"));
    emit_message(msg::size_of_code, compiler_status.code_size);
    emit_message(msg::size_of_initialized_data, compiler_status.data_size);
    emit_message(msg::size_of_uninitialized_data, output.size_of_section(".bss"));
    emit_message(msg::stack_reserved, stack_size);
}

} // namespace

// Symbols of the same library gather under one entry. They have to be added before the link runs,
// because load_phase turns the list into imports.
void TInternalLinker::add_import_symbol(std::string_view library, std::string_view symbol, int32_t ordinal,
                                        bool is_variable)
{
    import_library_list.find_or_add(library).add_symbol(symbol, ordinal, is_variable);
}

bool TInternalLinker::make_executable()
{
    return run_link_script(active_module->exe_file_name, image_executable);
}

bool TInternalLinker::make_shared_library()
{
    return run_link_script(active_module->shared_lib_file_name, image_library);
}

bool TInternalLinker::run_link_script(const std::string& output_name, ImageKind kind)
{
    // Nothing has been assembled, so any objects are those of an earlier run.
    if (in_script_mode())
        return true;
    emit_message(msg::linking, output_name);
    flush_message_output();

    const std::vector<std::string> lines = make_link_script(kind == image_library);
    std::optional<texemap> map;
    // If the file could not be opened, the map is dropped, so the code below sees a null pointer
    // and not a map without a file.
    if (active_settings.has(gs_link_map) && !map.emplace(active_module->map_file_name).is_open())
        map.reset();
    if (map)
        print_link_script(lines, *map);

    const LinkScript script = parse_link_script(lines);
    // The output keeps a plain pointer to the map. The map is declared first and is therefore
    // destroyed last.
    const std::unique_ptr<TExeOutput> output = create_exe_output(map ? &*map : nullptr);
    // The chain stops at the first phase that has seen errors, so no image is written from a
    // half-finished layout.
    if (load_phase(script, *output) && order_phase(script, *output) && position_phase(script, *output)) {
        output->write_exe_file(output_name);
        if (active_settings.has(gs_separate_debug_file))
            output->write_separate_debug_file(change_file_ext(output_name, ".dbg"));
        report_sizes(*output);
    }
    return true;
}

TInternalLinker::LinkScript TInternalLinker::parse_link_script(const std::vector<std::string>& lines)
{
    LinkScript script;
    // Each line is copied, because taking a token also cuts it off the line.
    for (std::string line : lines) {
        if (line.empty() || line.starts_with('#'))
            continue;
        // Commands may be written in either case, while the parameter keeps its own: "readobject
        // main.o" becomes READOBJECT with main.o.
        std::string word = upper_shortstring(get_next_token(line, ' '));
        script.push_back({std::move(word), get_next_token(line, ' ')});
    }
    return script;
}

bool TInternalLinker::load_phase(const LinkScript& script, TExeOutput& output)
{
    for (const auto& [word, parameter] : script) {
        if (word == "READOBJECT")
            load_read_object(parameter, output);
        else if (word == "READSTATICLIBRARY")
            load_read_static_library(parameter);
        else if (word == "SYMBOL")
            output.load_symbol(parameter);
        else if (word == "ENTRYNAME")
            output.set_entry_name(parameter);
        else if (word == "IMAGEBASE")
            output.set_image_base(parameter);
        else if (word == "ISSHAREDLIBRARY")
            output.set_shared_library();
    }
    // Resolution waits until the whole script has been walked, since it needs the full set of
    // objects and archives and the entry name, wherever these stand in the script.
    output.resolve_symbols(static_library_list, read_object);
    output.generate_library_imports(import_library_list);
    // This comes after the archives and the imports have had their chance to supply a definition.
    // It also ties each reference to its definition, on which the relocations in the later phases
    // depend.
    output.report_undefined_symbols();
    return get_error_count() == 0;
}

bool TInternalLinker::order_phase(const LinkScript& script, TExeOutput& output)
{
    for (const auto& [word, parameter] : script) {
        if (word == "EXESECTION")
            output.order_exe_section(parameter);
        else if (word == "OBJSECTION")
            output.order_obj_section(parameter);
        else if (word == "SYMBOL")
            output.order_symbol(parameter);
        else if (word == "ZEROS")
            output.order_zeros(parameter);
        else if (word == "ENDEXESECTION")
            output.order_end_exe_section();
    }
    output.order_end();
    // Removal has to follow the ordering, because a reachable section that no exe section has
    // taken is an error. It has to come before the merging of stabs, which drops entries according
    // to the sections' used flags.
    output.remove_unreferenced_sections();
    output.merge_stabs();
    output.move_debug_sections();
    return get_error_count() == 0;
}

bool TInternalLinker::position_phase(const LinkScript& script, TExeOutput& output)
{
    for (const auto& [word, parameter] : script) {
        if (word == "HEADER")
            output.calc_pos_header();
        else if (word == "EXESECTION")
            output.calc_pos_exe_section(parameter);
    }
    // A relocation may point forward to a later section, so the fields are filled in after the
    // loop has placed the last one.
    output.fixup_all_relocations();
    output.write_memory_map();
    return get_error_count() == 0;
}

// A file that cannot be read or decoded adds no object here, and the walk through the script goes
// on. Ownership of a decoded object passes to the output.
void TInternalLinker::load_read_object(const std::string& name, TExeOutput& output) const
{
    const std::string found = find_object_file(name, "", object_named);
    emit_message_text(lvl_tried, "Reading object " + found);
    if (const std::optional<std::string> contents = read_input_file(found))
        if (std::unique_ptr<TObjData> objdata = read_object({found, *contents}))
            output.add_object(std::move(objdata));
}

void TInternalLinker::load_read_static_library(const std::string& name)
{
    emit_message_text(lvl_tried, "Opening library " + name);
    // The order of this list is the order of the search, so a library has to come before those
    // that supply what its members need.
    static_library_list.emplace_back(name);
}
