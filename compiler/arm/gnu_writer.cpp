/*
 * Writes ARM instructions as lines of text for the GNU assembler. Each line starts by reserving
 * room for the longest possible instruction, a bound computed at compile time from the name
 * tables. The mnemonic follows, then the operands, each passed to the writer for its kind or, in
 * block transfers, for its position. The writers append without asking for room themselves, so the
 * bound must cover whatever they put. Symbol names have no bound, so they widen the line before
 * they are written.
 */
#include "arm/gnu_writer.h"

#include "asm/cpu/register_names.h"
#include "asm/gnu_writer.h"
#include "base/messages.h"
#include "base/settings.h"

#include <algorithm>
#include <utility>

namespace {

// The names in one table are padded to a common width, so the size of entry 0 stands for every
// entry in the bounds below.
constexpr auto opcode_texts = pad_names<padded_width(opcode_names)>(opcode_names);
constexpr auto condition_texts = pad_names<padded_width(condition_names)>(condition_names);
constexpr auto postfix_texts = pad_names<padded_width(postfix_names)>(postfix_names);
constexpr auto shift_mode_texts = pad_names<padded_width(shift_mode_names)>(shift_mode_names);
constexpr auto integer_register_texts = pad_names<padded_width(integer_register_names)>(integer_register_names);

// The room that an instruction's line asks for, each name counted at its table's width (see line_cursor.h).
constexpr std::string_view longest_generic_register_name = "ireg65535fs";
// Registers outside the integer table are written by their standard or generic names, which may be
// longer than the table's width.
constexpr size_t longest_register_text =
    std::max(integer_register_texts[0].text.size(), longest_generic_register_name.size());
// The extra character is the tab in front of the mnemonic.
constexpr size_t longest_mnemonic_text =
    1 + opcode_texts[0].text.size() + condition_texts[0].text.size() + postfix_texts[0].text.size();
// The longest of the operands: all sixteen registers of a block transfer, or a reference with an index register,
// whose punctuation is this in the order written: [r, -r, lsl #n]!
constexpr std::string_view index_reference_punctuation = "[, -,  #]!";
// Two braces, and for each register a comma and a name. With names padded to three characters,
// sixteen registers need 2 + 16 * 4 = 66.
constexpr size_t register_set_text =
    2 + std::size(integer_register_names) * (1 + integer_register_texts[0].text.size());
constexpr size_t index_reference_text = index_reference_punctuation.size() + 2 * longest_register_text +
                                        shift_mode_texts[0].text.size() + longest_decimal<uint8_t>;
// An offset takes less punctuation than an index, so the same string is more than enough here.
constexpr size_t offset_reference_text =
    index_reference_punctuation.size() + longest_register_text + longest_decimal<int32_t>;
// A shifter needs no term of its own, as its text also occurs within an indexed reference.
constexpr size_t longest_operand_text = std::max({register_set_text, index_reference_text, offset_reference_text});
// Each operand is counted with the tab or comma in front of it.
constexpr size_t longest_instruction_text = longest_mnemonic_text + max_operands * (1 + longest_operand_text);

// The cursor goes into each of these and comes back, so that it stays in a register.
class TARMGNUAssembler final : public TGNUAssembler {
public:
    using TGNUAssembler::TGNUAssembler;

private:
    void write_target_header() override;
    void write_instruction(const tai_cpu_abstract& instruction) override;

    LineCursor write_operand(LineCursor line, const tinstroperand& operand);
    LineCursor write_reference(LineCursor line, const tmemoryref& ref);
    LineCursor write_symbol_reference(LineCursor line, const tmemoryref& ref);
};

LineCursor write_register(LineCursor line, tregcode reg)
{
    // The subtraction is unsigned, so a register below r0 wraps to a huge number. One comparison
    // thus rejects everything outside the table.
    if (const uint32_t number = reg - reg_r0; number < std::size(integer_register_texts))
        line.put(integer_register_texts[number]);
    else
        line.put(register_std_name(reg));
    return line;
}

// The base of a block transfer is written without brackets, even when the operand is a reference.
// An exclamation mark after it asks for the new address to be written back.
LineCursor write_block_transfer_base(LineCursor line, const tinstroperand& operand)
{
    if (operand.oper_type == oper_reg)
        return write_register(line, operand.reg);
    if (operand.oper_type != oper_ref)
        report_internal_error(200311292);
    line = write_register(line, operand.ref->base);
    if (operand.ref->address_mode == am_preindexed)
        line.put('!');
    return line;
}

// The count in lfm and sfm is a bare number, without the # that write_operand puts before
// constants.
LineCursor write_register_count(LineCursor line, const tinstroperand& operand)
{
    if (operand.oper_type != oper_const)
        report_internal_error(200311292);
    line.put_decimal(operand.value);
    return line;
}

LineCursor write_register_set(LineCursor line, uint16_t regset)
{
    line.put('{');
    bool first = true;
    for (RegisterNumber number : RegisterSet::from_bits(regset)) {
        // The exchange returns true only in the first pass, so a comma precedes every register but
        // the first: bits 4 and 5 give {r4,r5}.
        if (!std::exchange(first, false))
            line.put(',');
        line.put(integer_register_texts[number]);
    }
    line.put('}');
    return line;
}

LineCursor write_shifter(LineCursor line, const tarmshifterop& shifter)
{
    line.put(shift_mode_texts[shifter.shift_mode]);
    if (shifter.shift_register != reg_none) {
        // A shift is given either by a register, as in lsl r3, or by a number, as in lsl #3. An
        // amount next to a register could not be written, so it is an error.
        if (shifter.shift_amount != 0)
            report_internal_error(200308282);
        line.put(' ');
        return write_register(line, shifter.shift_register);
    }
    // An rrx always moves by one bit and takes no amount.
    if (shifter.shift_mode != shift_rrx) {
        line.put(" #");
        line.put_decimal(shifter.shift_amount);
    }
    return line;
}

// The assembler's default unit has no FPA instructions.
void TARMGNUAssembler::write_target_header()
{
    if (uses_fpa_instructions())
        write_line("\t.fpu fpa");
}

void TARMGNUAssembler::write_instruction(const tai_cpu_abstract& instruction)
{
    // This room covers everything except symbol names, for which write_symbol_reference asks
    // separately.
    LineCursor line = start_line(longest_instruction_text);
    const tarmopcode opcode = instruction.opcode;
    line.put('\t');
    // The assembler wants the condition of a transfer before its size: LDREQB, LDRHISB.
    const std::string_view name = opcode_name(opcode);
    // This concerns opcodes whose own name includes the size. A plain ldr or str has its size in
    // the postfix, which is written last, so the other branch already gives the right order.
    if (instruction.condition != cond_none && name.size() > 3 && (name.starts_with("ldr") || name.starts_with("str"))) {
        line.put(name.substr(0, 3));
        line.put(condition_texts[instruction.condition]);
        line.put(name.substr(3));
    } else {
        line.put(opcode_texts[opcode]);
        line.put(condition_texts[instruction.condition]);
    }
    line.put(postfix_texts[instruction.postfix]);
    for (int index = 0; index < instruction.operand_count; ++index) {
        const tinstroperand& operand = instruction.operands[index];
        line.put(index == 0 ? '\t' : ',');
        // Here the position decides, not the operand type: the same reference or constant is
        // written differently elsewhere.
        if (index == 0 && (opcode == arm_ldm || opcode == arm_stm))
            line = write_block_transfer_base(line, operand);
        else if (index == 1 && (opcode == arm_lfm || opcode == arm_sfm))
            line = write_register_count(line, operand);
        else
            line = write_operand(line, operand);
    }
    end_line(line);
}

LineCursor TARMGNUAssembler::write_operand(LineCursor line, const tinstroperand& operand)
{
    switch (operand.oper_type) {
    case oper_reg: return write_register(line, operand.reg);
    case oper_const:
        line.put('#');
        line.put_decimal(operand.value);
        return line;
    case oper_ref: return write_reference(line, *operand.ref);
    case oper_regset: return write_register_set(line, operand.regset);
    case oper_shifterop: return write_shifter(line, operand.shifterop);
    default: report_internal_error(2002070604);
    }
}

LineCursor TARMGNUAssembler::write_reference(LineCursor line, const tmemoryref& ref)
{
    if (ref.symbol)
        return write_symbol_reference(line, ref);

    line.put('[');
    line = write_register(line, ref.base);
    // The position of the bracket shows the mode: [r0, #4] leaves the base alone, [r0, #4]!
    // updates it before the access, and [r0], #4 updates it afterwards.
    if (ref.address_mode == am_postindexed)
        line.put(']');
    // With an index, no offset is written, so it must already be zero. emit_transfer ensures this
    // by adding it to the base beforehand.
    if (ref.index != reg_none) {
        line.put(", ");
        if (ref.sign_index < 0)
            line.put('-');
        line = write_register(line, ref.index);
        if (ref.shift_mode != shift_none) {
            line.put(", ");
            line.put(shift_mode_texts[ref.shift_mode]);
            line.put(" #");
            line.put_decimal(ref.shift_amount);
        }
    } else if (ref.offset != 0) {
        // A zero offset is left out, which gives the short form [r0].
        line.put(", #");
        line.put_decimal(ref.offset);
    }
    if (ref.address_mode != am_postindexed) {
        line.put(']');
        if (ref.address_mode == am_preindexed)
            line.put('!');
    }
    return line;
}

// The assembler itself turns a bare symbol into an offset from the program counter.
LineCursor TARMGNUAssembler::write_symbol_reference(LineCursor line, const tmemoryref& ref)
{
    // A symbol stands for the whole address, so no other base could be expressed beside it.
    if (ref.base != reg_none && ref.base != reg_pc)
        report_internal_error(200309011);
    const std::string& name = ref.symbol->name;
    // The room requested includes a full instruction beyond the name, for the offset and the
    // operands that may follow. The returned cursor replaces the old one.
    line = widen_line(line, name.size() + longest_instruction_text);
    line.put(name);
    // A negative number brings its own sign, so only a positive offset needs one: name+8, but
    // name-8.
    if (ref.offset > 0)
        line.put('+');
    if (ref.offset != 0)
        line.put_decimal(ref.offset);
    return line;
}

} // namespace

// The writer class is local to this file, so the factory registered here is how the rest of the
// program obtains one.
void register_arm_gnu_assembler()
{
    register_assembler({.id = assembler_gnu,
                        .id_text = "AS",
                        .asm_bin = "as",
                        .asm_cmd = "-o $OBJ $ASM",
                        .asm_flags = {af_allow_direct, af_needs_archiver, af_smartlink_sections},
                        .label_prefix = ".L",
                        .comment = "# "},
                       AssemblerFactory::of<TARMGNUAssembler>());
}
