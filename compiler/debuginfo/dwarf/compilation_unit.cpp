// The frame of a module's DWARF information: the sections, their headers and the entry that holds all others.
//
// A debugger finds the unit that holds an address through the unit's ranges, and then reads the routines inside it,
// nested ones included. Where each routine has a section of its own, the unit's code is not one range, so the unit
// lists the range of its main section and that of every routine.
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "base/version.h"
#include "debuginfo/dwarf/dwarf_writer.h"
#include "debuginfo/source_steps.h"
#include "symbols/lookup.h"
#include "symbols/module.h"

#include <utility>

namespace {

void start_section(TAsmList& list, tsectionkind kind, std::initializer_list<std::string_view> landmarks)
{
    new_section(list, kind, "", sord_normal, 0);
    for (std::string_view name : landmarks)
        place_dwarf_landmark(list, name);
}

} // namespace

void TDebugInfoDwarf::write_module_debuginfo()
{
    const scoped_value position(active_file_position, active_module->main_file_position);
    variant_record_def = as<trecorddef>(find_system_type("TVARDATA")->type_def);
    TAsmList& info = active_asm_data->lists[al_dwarf_info];
    TAsmList& abbreviations = active_asm_data->lists[al_dwarf_abbrev];
    start_section(info, sk_debug_info, {"debug_info0"});
    start_section(abbreviations, sk_debug_abbrev, {});

    open_compilation_unit(info);
    for (const TSymtable* table : active_module->own_tables())
        write_symtable_symbols_debuginfo(info, *table);
    write_module_defs(info);
    close_dwarf_children();

    info.concat(create_const_8bit(0)); // padding
    place_dwarf_landmark(info, "edebug_info0");
    abbreviations.concat(create_const_8bit(0));
    write_code_ranges();
}

void TDebugInfoDwarf::write_code_ranges()
{
    TAsmList& ranges = active_asm_data->lists[al_dwarf_info];
    start_section(ranges, sk_debug_ranges, {"debug_ranges0"});
    code_ranges.insert(code_ranges.begin(), {dwarf_landmark("text0"), dwarf_landmark("etext0")});
    for (const auto& [start, end] : std::exchange(code_ranges, {})) {
        ranges.concat(create_const_symbol(start));
        ranges.concat(create_const_symbol(end));
    }
    ranges.concat(create_const_pointer_sized(0));
    ranges.concat(create_const_pointer_sized(0));
}

void TDebugInfoDwarf::open_compilation_unit(TAsmList& info)
{
    write_length_up_to(info, "edebug_info0");
    info.concat(create_const_16bit(dwarf_version()));
    info.concat(create_section_offset(dwarf_landmark("debug_abbrev0")));
    info.concat(create_const_8bit(target_pointer_size));

    const tinputfile& source = main_source_file();
    parent_entry(tag_compile_unit)
        .name(relative_dir_name(source.path + source.name))
        .text(at_producer, concat_text({"Veltro ", full_version_string, " ", build_date_string}))
        .text(at_comp_dir, get_current_directory())
        .number(at_language, form_data1, dwarf_language_pascal)
        .number(at_identifier_case, form_data1, dwarf_case_insensitive)
        .reference(at_stmt_list, form_data4, dwarf_landmark("debug_line0"))
        .zero_address(at_low_pc) // the base of the ranges, which are absolute
        .reference(at_ranges, form_data4, dwarf_landmark("debug_ranges0"));
}

void TDebugInfoDwarf::write_module_line_info()
{
    auto& lists = active_asm_data->lists;
    TAsmList landmarks;
    start_section(landmarks, sk_code, {"etext0"});
    lists[al_end].insert_list(landmarks);
    start_section(landmarks, sk_debug_line, {"debug_linesection0", "debug_line0"});
    start_section(landmarks, sk_debug_abbrev, {"debug_abbrevsection0", "debug_abbrev0"});
    start_section(landmarks, sk_code, {"text0"});
    lists[al_begin].insert_list(landmarks);

    line_program.write(lists[al_dwarf_line], dwarf_version());
}
