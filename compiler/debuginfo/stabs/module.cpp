// The frame of a module's stabs, and the stabs for source files and lines.
#include "symbols/module.h"
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "debuginfo/source_steps.h"
#include "debuginfo/stabs/stabs_writer.h"

namespace {

// The program refers to these symbols of each module, or the linker would drop the sections that they start.
constexpr std::string_view info_anchor = "DEBUGINFO";
constexpr std::string_view start_anchor = "DEBUGSTART";
constexpr std::string_view end_anchor = "DEBUGEND";

std::string anchor_name(std::string_view anchor, const tmodule& module)
{
    return make_mangled_name(anchor, module.own_tables().front(), "");
}

TAsmList& start_code_anchor(tasmlistkind kind, std::string_view anchor, tsectionorder order)
{
    TAsmList& list = active_asm_data->lists[kind];
    const std::string name = anchor_name(anchor, *active_module);
    new_section(list, sk_code, name, order, 0);
    list.concat(create_global_symbol_item_by_name(name, st_data));
    return list;
}

// Says that the code from here on comes from the file.
void write_file_stabs(TAsmList& list, StabType type, std::string_view directory, std::string_view name)
{
    TAsmLabel* label = active_asm_data->get_label(lk_f);
    if (!directory.empty())
        list.concat(
            create_stabs(escape_for_stab_string(fix_path(directory, current_as_dot)), type, 0, label->get_name()));
    list.concat(create_stabs(escape_for_stab_string(name), type, 0, label->get_name()));
    list.concat(create_label_item(label));
}

// A debugger joins a folder only to the name of the main file, and takes the name of any other file from its last
// stab alone, relative to the main file's folder. So a file of another folder is named by one stab that holds its
// folder too.
void write_included_file_stabs(TAsmList& list, const tinputfile& file)
{
    const std::string& main_path = main_source_file().path;
    if (expand_file_name(file.path) == expand_file_name(main_path))
        return write_file_stabs(list, n_included_file, file.path, file.name);
    const std::string folder =
        file.path.starts_with(main_path) ? file.path.substr(main_path.size()) : expand_file_name(file.path);
    write_file_stabs(list, n_included_file, "", fix_path(folder, current_as_dot) + file.name);
}

void write_line_stab(TAsmList& list, int32_t line, std::string_view function)
{
    if (function.empty()) {
        list.concat(create_stab(stab_stabd, std::to_string(n_line) + ",0," + std::to_string(line)));
        return;
    }
    TAsmLabel* label = active_asm_data->get_label(lk_l);
    list.concat(create_stabn(n_line, line, concat_text({label->get_name(), " - ", function})));
    list.concat(create_label_item(label));
}

std::string stab_operands(StabType type, int32_t line, std::string_view value)
{
    return concat_text({std::to_string(type), ",0,", std::to_string(line), ",", value});
}

} // namespace

std::string escape_for_stab_string(std::string_view text)
{
    return escape_chars_octal(escape_chars_backslash(text, "\"\\"), control_characters);
}

TaiPtr create_stabs(std::string_view text, StabType type, int32_t line, std::string_view value)
{
    return create_stab(stab_stabs, concat_text({"\"", text, "\",", stab_operands(type, line, value)}));
}

TaiPtr create_stabn(StabType type, int32_t line, std::string_view value)
{
    return create_stab(stab_stabn, stab_operands(type, line, value));
}

void TDebugInfoStabs::write_module_debuginfo()
{
    const scoped_value position(active_file_position, active_module->main_file_position);
    active_module->module_flags.add(uf_has_debuginfo);

    TAsmList& stabs = active_asm_data->lists[al_stabs];
    new_section(stabs, sk_data, active_module->local_symtable->name, sord_normal, 0);
    stabs.concat(create_global_symbol_item_by_name(anchor_name(info_anchor, *active_module), st_data));

    // The symbols decide which types are needed, but a debugger wants to meet the types first.
    TAsmList symbols;
    for (const TSymtable* table : active_module->own_tables())
        write_symtable_symbols_debuginfo(symbols, *table);
    write_module_defs(stabs);
    stabs.concat_list(symbols);
}

void TDebugInfoStabs::write_module_line_info()
{
    const tinputfile& source = main_source_file();
    write_file_stabs(start_code_anchor(al_begin, start_anchor, sord_begin), n_source_file, source.path, source.name);
    write_file_stabs(start_code_anchor(al_end, end_anchor, sord_end), n_source_file, "", "");
}

void TDebugInfoStabs::write_procedure_debuginfo(TAsmList& code)
{
    const std::string_view function = find_function_name(code);
    TAsmList stabs;
    for (const SourceStep& step : find_source_steps(code)) {
        if (step.new_file)
            write_included_file_stabs(stabs, *step.new_file);
        if (!step.goes_back)
            write_line_stab(stabs, step.position.line, function);
        code.insert_list_before(step.instruction, stabs);
    }
}

void TDebugInfoStabs::reference_module_debuginfo(TAsmList& list)
{
    new_section(list, sk_vlt, "links", sord_normal, 0);
    for (const auto& module : loaded_module_list)
        if (module->module_flags.has(uf_has_debuginfo))
            for (std::string_view anchor : {info_anchor, start_anchor, end_anchor})
                list.concat(create_const_symbol_by_name(anchor_name(anchor, *module)));
}
