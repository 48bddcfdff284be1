// The commands of the DWARF line program, and its header with the tables of directories and files.
#include "debuginfo/dwarf/line_program.h"

#include "asm/asm_data.h"
#include "base/files/file_names.h"
#include "base/text/text.h"
#include "debuginfo/dwarf/entry.h"
#include "debuginfo/source_steps.h"

#include <algorithm>

namespace {

// An opcode from `opcode_base` on adds a row after advancing the line by `line_base` or more.
constexpr uint8_t opcode_base = 13;
// The smallest advance a special opcode can make is 1, so staying on a line or going back takes
// the longer way in `add_row`.
constexpr uint8_t line_base = 1;
// A special opcode also advances the address by (opcode - 13) / 255. That is 0 even for opcode
// 255, so these opcodes move just the line, and the address has a command of its own.
constexpr uint8_t line_range = 255;
// The number of operands of the standard opcodes 1 to 12, which lets a reader skip those it does
// not know. The first element belongs to `lns_copy`.
constexpr uint8_t operand_counts[opcode_base - 1] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
// Address advances are counted in this unit; with 1, the distance between two labels in bytes can
// be used as it is.
constexpr uint8_t minimum_instruction_length = 1;
constexpr uint8_t rows_are_statements = 1;

void write_bytes(TAsmList& list, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t byte : bytes)
        list.concat(create_const_8bit(byte));
}

TAsmLabel* insert_row_label(TAsmList& code, tai* behind)
{
    return code.insert_after(create_label_item(active_asm_data->get_label(lk_l)), behind)->label;
}

} // namespace

std::string relative_dir_name(std::string_view path)
{
    std::string target = expand_file_name(path);
    // With the final slash, the current directory itself matches `common` in full and leaves an
    // empty way.
    if (!target.ends_with('/'))
        target += '/';
    std::string way;
    std::string_view common = get_current_directory();
    for (; !target.starts_with(common); way += "../")
        common = common.substr(0, common.rfind('/', common.size() - 2) + 1);
    way += target.substr(common.size());
    return std::string(trim_characters(way, "/"));
}

size_t LineProgram::lookup_line_file_index(const tinputfile& file)
{
    const std::string directory = relative_dir_name(file.path);
    // The number is assigned before the file is stored. It is right because a new file is always
    // appended below: the first one gets 1, the size of `files` afterwards.
    const auto [entry, is_new] = file_indexes.try_emplace(directory + '/' + file.name, files.size() + 1);
    if (!is_new)
        return entry->second;

    size_t directory_index = 0;
    if (!directory.empty()) {
        // A directory that is not found gets the number behind the last one, which the push then
        // makes valid: with two known, a third gets 1 + 2 = 3.
        directory_index = 1 + (std::find(directories.begin(), directories.end(), directory) - directories.begin());
        if (directory_index > directories.size())
            directories.push_back(directory);
    }
    files.push_back({file.name, directory_index});
    return files.size();
}

void LineProgram::add_routine(TAsmList& code)
{
    if (const std::string_view function = find_function_name(code); !function.empty())
        line_list.concat(create_comment(concat_text({"function: ", function})));

    size_t file = 1;
    tfileposition last{.line = 1};
    TAsmLabel* last_label = nullptr;
    for (const SourceStep& step : find_source_steps(code)) {
        if (const size_t index = step.new_file ? lookup_line_file_index(*step.new_file) : file; index != file) {
            for (const std::string& text : {"path: " + step.new_file->path, "file: " + step.new_file->name}) {
                code.insert_before(create_comment(text), step.instruction);
                line_list.concat(create_comment(text));
            }
            code.insert_before(create_comment("indx: " + std::to_string(index)), step.instruction);
            set_file(file = index);
        }

        const tfileposition& position = step.position;
        // `previous` is read after the comments above were inserted, so the label lands between
        // them and the instruction.
        TAsmLabel* label = insert_row_label(code, step.instruction->previous);
        line_list.concat(
            create_comment("[" + std::to_string(position.line) + ":" + std::to_string(position.column) + "]"));
        // The first row needs an absolute address; later ones advance by the distance between two
        // labels, which is left to the assembler.
        if (last_label)
            add_command(lns_advance_pc, create_const_symbol_difference(ck_uleb128, last_label, label));
        else
            set_address(label);
        if (position.column != last.column)
            add_command(lns_set_column, create_const_uleb128(position.column));
        // The row has to come last, because it records the registers as the commands before it
        // left them.
        add_row(position.line - last.line);
        last = position;
        last_label = label;
    }
    // The final address is the first one behind the routine, so it limits the range of the last
    // row.
    end_sequence(insert_row_label(code, code.last));
}

void LineProgram::write(TAsmList& list, int version)
{
    // Readers expect at least one sequence.
    if (line_list.is_asm_list_empty()) {
        // This also enters the file in the table, so it must happen before the header is written.
        // For the same reason `write` has to follow the last `add_routine`.
        set_file(lookup_line_file_index(main_source_file()));
        end_sequence(nullptr);
    }
    new_section(list, sk_debug_line, "", sord_normal, 0);
    write_header(list, version);
    list.concat_list(line_list);
    place_dwarf_landmark(list, "edebug_line0");
}

void LineProgram::write_header(TAsmList& list, int version) const
{
    list.concat(create_comment("=== header start ==="));
    write_length_up_to(list, "edebug_line0");
    list.concat(create_const_16bit(version));
    // This second length ends at the close of the tables, where a reader finds the first command;
    // the one above spans the commands too.
    write_length_up_to(list, "ehdebug_line0");
    write_bytes(list, {minimum_instruction_length, rows_are_statements, line_base, line_range, opcode_base});
    for (uint8_t count : operand_counts)
        list.concat(create_const_8bit(count));

    list.concat(create_comment("include_directories"));
    for (const std::string& directory : directories)
        list.concat(create_dwarf_string(directory));
    // An empty name ends the table. The current directory has the number 0 and is not listed, so
    // it cannot end the table early.
    list.concat(create_const_8bit(0));

    list.concat(create_comment("file_names"));
    for (const FileEntry& file : files) {
        list.concat(create_dwarf_string(file.name));
        list.concat(create_const_uleb128(file.directory));
        write_bytes(list, {0, 0}); // its time and size are not known
    }
    list.concat(create_const_8bit(0));

    place_dwarf_landmark(list, "ehdebug_line0");
    list.concat(create_comment("=== header end ==="));
}

void LineProgram::add_command(uint8_t opcode, TaiPtr operand)
{
    line_list.concat(create_const_8bit(opcode));
    line_list.concat(std::move(operand));
}

void LineProgram::set_file(size_t index)
{
    add_command(lns_set_file, create_const_uleb128(index));
}

void LineProgram::set_address(TAsmSymbol* address)
{
    // The length counts the opcode and the address, but not itself: 5 with pointers of 4 bytes.
    write_bytes(line_list, {lns_extended, 1 + target_pointer_size});
    add_command(lne_set_address, create_const_symbol(address));
}

void LineProgram::add_row(int32_t line_advance)
{
    // An advance of 1 gives opcode 13 and one of 243 gives 255. An advance of 0 would give 12, a
    // standard opcode, and 244 no longer fits into a byte.
    if (const int32_t opcode = opcode_base + line_advance - line_base; opcode >= opcode_base && opcode <= UINT8_MAX) {
        line_list.concat(create_const_8bit(opcode));
        return;
    }
    if (line_advance != 0)
        add_command(lns_advance_line, create_const_sleb128(line_advance));
    line_list.concat(create_const_8bit(lns_copy));
}

void LineProgram::end_sequence(TAsmSymbol* address)
{
    // Ending a sequence adds a last row with the current address, so the address has to be set
    // first.
    set_address(address);
    write_bytes(line_list, {lns_extended, 1, lne_end_sequence});
    line_list.concat(create_comment("###################"));
}
