#include "asm/external_assembler.h"

#include "asm/script.h"
#include "base/files/file_names.h"
#include "base/files/search_path.h"
#include "base/host/file.h"
#include "base/host/system.h"
#include "base/messages.h"
#include "base/settings.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

namespace {

// Searched for once in a run.
AssemblerId searched_assembler = assembler_none;
std::string last_found_assembler;

std::string find_assembler_program()
{
    const std::string name = binutils_prefix + change_file_ext(asm_info.asm_bin, script_system().exe_ext);
    if (active_settings.has(gs_link_on_target))
        return name;
    if (searched_assembler != asm_info.id) {
        searched_assembler = asm_info.id;
        if (find_tool(name, last_found_assembler)) {
            emit_message(msg::using_assembler, last_found_assembler);
        } else if (!active_settings.has(gs_assemble_by_script)) {
            emit_message(msg::assembler_not_found, tool_with_package(name));
            active_settings.set(gs_assemble_by_script);
        }
    }
    return last_found_assembler;
}

} // namespace

TExternalAssembler::TExternalAssembler(bool smart)
    : TAssembler(smart), line_end(script_system().newline), padded_line_end(pad_name<line_end_width>(line_end))
{
    assert(line_end.size() <= line_end_width);
    if (smart) {
        output_path = fix_path(change_file_ext(asm_file_name, active_target_record.smart_ext), current_as_empty);
        prepare_smartlink_directory();
    }
}

// Pieces of an earlier run must not end up in the new library.
void TExternalAssembler::prepare_smartlink_directory() const
{
    create_directory(output_path);
    for (const DirectoryEntry& entry : list_directory(output_path)) {
        const std::string extension = extract_file_ext(entry.name);
        if (extension == active_target_record.obj_ext || extension == active_target_record.asm_ext)
            delete_file(output_path + entry.name);
    }
}

void TExternalAssembler::make_object()
{
    open_assembler_source(cut_normal);
    write_asm_file();
    finish_assembler_source();
}

void TExternalAssembler::open_assembler_source(CutPlace place)
{
    if (smart)
        make_smartlink_file_names(place);
    discard_text();
}

void TExternalAssembler::discard_text()
{
    used = 0;
    written_size = 0;
    output.open(asm_file_name);
}

void TExternalAssembler::make_room(size_t size)
{
    const size_t capacity = std::max(2 * chunk_capacity, used + size);
    std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy_n(chunk.get(), used, larger.get());
    chunk = std::move(larger);
    chunk_capacity = capacity;
}

void TExternalAssembler::write_chunk()
{
    if (holding)
        return set_chunk_aside();
    output.write({chunk.get(), used});
    written_size += used;
    used = 0;
}

void TExternalAssembler::set_chunk_aside()
{
    if (used > 0)
        held_chunks.push_back({std::exchange(chunk, std::make_unique_for_overwrite<char[]>(chunk_capacity)), used});
    written_size += used;
    used = 0;
}

// The file takes this writer's text so far and the chunks of the other without a copy, and they go out with the
// rest of the text in one call when it is closed. The other writer keeps its chunks, because once smart linking has
// been switched on in the middle of a module they go into a second file too; it outlives both files.
void TExternalAssembler::send_text_held_by(TExternalAssembler& ahead)
{
    ahead.set_chunk_aside();
    const size_t given_before = held_chunks.size();
    set_chunk_aside();
    for (const HeldChunk& held : std::span(held_chunks).subspan(given_before))
        output.write_kept({held.text.get(), held.size});
    for (const HeldChunk& held : ahead.held_chunks) {
        written_size += held.size;
        output.write_kept({held.text.get(), held.size});
    }
}

void TExternalAssembler::finish_assembler_source()
{
    const std::string_view rest(chunk.get(), std::exchange(used, 0));
    written_size += rest.size();
    if (!output.close(rest)) {
        emit_message(msg::cannot_create_assembler_file, asm_file_name);
        return;
    }
    if (!ppu_file_name.empty())
        copy_file_time(ppu_file_name, asm_file_name);
    run_assembler();
}

void TExternalAssembler::run_assembler()
{
    if (!active_settings.has(gs_assemble_by_script) && smart_piece_counter <= 1)
        emit_message(smart ? msg::assembling_smart : msg::assembling, module_name_lower);
    // A failure has given its error already.
    if (execute_assembler(find_assembler_program(), make_assembler_command_line()))
        remove_assembler_source();
}

CommandArguments TExternalAssembler::make_assembler_command_line() const
{
    return expand_command(asm_info.asm_cmd, {{"$ASM", script_fix_file_name(file_argument(asm_file_name))},
                                             {"$OBJ", script_fix_file_name(file_argument(obj_file_name))}});
}

bool TExternalAssembler::execute_assembler(const std::string& program, const CommandArguments& arguments) const
{
    if (active_settings.has(gs_assemble_by_script)) {
        asm_script->add_assemble_step(program, arguments, module_name_lower);
        return true;
    }
    flush_message_output();
    const ProgramResult result = run_program(program, arguments);
    if (result.succeeded())
        return true;
    if (!result.started())
        emit_message(msg::cannot_call_assembler, result.start_error);
    else
        emit_message(msg::error_while_assembling, result.exit_code);
    // The script holds what failed and what would have followed, to be run again by hand.
    active_settings.set(gs_assemble_by_script);
    if (asm_script)
        asm_script->add_assemble_step(program, arguments, module_name_lower);
    return false;
}

void TExternalAssembler::remove_assembler_source() const
{
    if (active_settings.has(gs_keep_asm_file))
        return;
    if (active_settings.has(gs_assemble_by_script))
        asm_script->add_delete_file(asm_file_name);
    else
        delete_file(asm_file_name);
}
