// The frame of a module's DWARF information: the sections, their headers and the entry that holds all others.
#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/scoped_value.h"
#include "base/text/text.h"
#include "base/version.h"
#include "debuginfo/dwarf/dwarf_writer.h"
#include "debuginfo/source_steps.h"
#include "symbols/lookup.h"
#include "symbols/module.h"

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
        .address(at_low_pc, dwarf_landmark("text0"))
        .address(at_high_pc, dwarf_landmark("etext0"));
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
