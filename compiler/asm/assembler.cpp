#include "asm/assembler.h"

#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text/text.h"
#include "symbols/module.h"

#include <map>

std::vector<std::string> smartlink_object_files;

namespace {

std::map<AssemblerId, AssemblerFactory> asm_driver_classes;

// Debug information is added to each routine's code when the module ends, the pieces for smart linking are written
// from the same items a second time, an object writer takes all items at once, and a WinCE program's exception
// prologue is put ahead of all code at the end. Smart linking can still be switched on in the middle of a module;
// from then on the code stays, and the text written so far goes into both files.
bool may_write_code_ahead()
{
    return get_error_count() == 0 && !asm_info.asm_flags.has(af_no_source_output) &&
           !active_settings.has(ms_debug_info) && !active_settings.has(gs_line_info) && !smartlink_pieces_active() &&
           active_target_record.system != target_wince;
}

std::unique_ptr<TAssembler> make_assembler(const AssemblerFactory& driver_class, AssemblyOutput output)
{
    return driver_class(output == assemble_smartlink_pieces);
}

} // namespace

TAssembler::TAssembler(bool smart)
    : output_path(active_module->output_path), module_name_lower(lower_shortstring(active_module->module_name)),
      asm_file_name(active_module->asm_file_name), obj_file_name(active_module->obj_file_name),
      ppu_file_name(output_path.empty() ? "" : active_module->ppu_file_name),
      smart_base_name(active_module->asm_prefix), smart(smart)
{
    smartlink_object_files.clear();
}

void TAssembler::make_smartlink_file_names(CutPlace place)
{
    constexpr int32_t max_pieces = 999999;
    constexpr std::string_view place_letters = "sht"; // sorted by name, a header comes first and a trailer last

    if (++smart_piece_counter > max_pieces)
        emit_message(msg::too_many_assembler_files);
    if (place == cut_header)
        ++smart_header_counter;
    const std::string stem = smart_base_name + std::to_string(smart_header_counter) + place_letters[place] +
                             std::to_string(smart_piece_counter);
    asm_file_name = output_path + fix_file_name(stem + active_target_record.asm_ext);
    obj_file_name = output_path + fix_file_name(stem + active_target_record.obj_ext);
    smartlink_object_files.insert(smartlink_object_files.begin(), obj_file_name);
}

void register_assembler(const tassemblerrecord& record, AssemblerFactory driver_class)
{
    register_assembler_record(record);
    asm_driver_classes[record.id] = driver_class;
}

void write_finished_code()
{
    TAsmData& data = *active_asm_data;
    if (!may_write_code_ahead())
        return;
    if (!data.code_writer) {
        const AssemblerFactory& driver_class = asm_driver_classes[asm_info.id];
        if (!driver_class)
            return;
        std::unique_ptr<TAssembler> writer = make_assembler(driver_class, assemble_module);
        if (!writer->writes_ahead())
            return;
        data.code_writer = std::move(writer);
    }
    data.code_writer->write_ahead(data.lists[al_procedures]);
}

void assemble_with_selected_assembler(AssemblyOutput output)
{
    if (const AssemblerFactory& driver_class = asm_driver_classes[asm_info.id]) {
        const std::unique_ptr<TAssembler> assembler = make_assembler(driver_class, output);
        assembler->code_written_ahead = active_asm_data->code_writer.get();
        assembler->make_object();
    } else {
        emit_message(msg::assembler_output_unsupported);
    }
}
