#include "arm/gnu_writer.h"

#include "asm/cpu/register_names.h"
#include "asm/gnu_writer.h"
#include "base/messages.h"
#include "base/settings.h"

#include <utility>

namespace {

class TARMGNUAssembler final : public TGNUAssembler {
public:
    using TGNUAssembler::TGNUAssembler;

private:
    void write_target_header() override;
    void write_instruction(const tai_cpu_abstract& instruction) override;

    void write_block_transfer_base(const tinstroperand& operand);
    void write_register_count(const tinstroperand& operand);
    void write_operand(const tinstroperand& operand);
    void write_register(tregcode reg);
    void write_register_set(uint16_t regset);
    void write_shifter(const tarmshifterop& shifter);
    void write_reference(const tmemoryref& ref);
};

// The assembler's default unit has no FPA instructions.
void TARMGNUAssembler::write_target_header()
{
    if (uses_fpa_instructions())
        write_line("\t.fpu fpa");
}

void TARMGNUAssembler::write_instruction(const tai_cpu_abstract& instruction)
{
    const tarmopcode opcode = instruction.opcode;
    write_text('\t', opcode_name(opcode), condition_name(instruction.condition), postfix_name(instruction.postfix));
    for (int index = 0; index < instruction.operand_count; ++index) {
        const tinstroperand& operand = instruction.operands[index];
        write_text(index == 0 ? '\t' : ',');
        if (index == 0 && (opcode == arm_ldm || opcode == arm_stm))
            write_block_transfer_base(operand);
        else if (index == 1 && (opcode == arm_lfm || opcode == arm_sfm))
            write_register_count(operand);
        else
            write_operand(operand);
    }
    write_line();
}

void TARMGNUAssembler::write_block_transfer_base(const tinstroperand& operand)
{
    if (operand.oper_type == oper_reg) {
        write_operand(operand);
    } else if (operand.oper_type == oper_ref) {
        write_register(operand.ref->base);
        write_text(operand.ref->address_mode == am_preindexed ? "!" : "");
    } else {
        report_internal_error(200311292);
    }
}

void TARMGNUAssembler::write_register_count(const tinstroperand& operand)
{
    if (operand.oper_type != oper_const)
        report_internal_error(200311292);
    write_text(operand.value);
}

void TARMGNUAssembler::write_operand(const tinstroperand& operand)
{
    switch (operand.oper_type) {
    case oper_reg: return write_register(operand.reg);
    case oper_const: return write_text('#', operand.value);
    case oper_ref: return write_reference(*operand.ref);
    case oper_regset: return write_register_set(operand.regset);
    case oper_shifterop: return write_shifter(operand.shifterop);
    default: report_internal_error(2002070604);
    }
}

void TARMGNUAssembler::write_register(tregcode reg)
{
    if (const std::string_view name = integer_register_name(reg); !name.empty())
        write_text(name);
    else
        write_text(register_std_name(reg));
}

void TARMGNUAssembler::write_register_set(uint16_t regset)
{
    write_text('{');
    std::string_view separator;
    for (RegisterNumber number : RegisterSet::from_bits(regset))
        write_text(std::exchange(separator, ","), 'r', number);
    write_text('}');
}

void TARMGNUAssembler::write_shifter(const tarmshifterop& shifter)
{
    write_text(shift_mode_name(shifter.shift_mode));
    if (shifter.shift_register != reg_none) {
        if (shifter.shift_amount != 0)
            report_internal_error(200308282);
        write_text(' ');
        write_register(shifter.shift_register);
    } else if (shifter.shift_mode != shift_rrx) {
        write_text(" #", shifter.shift_amount);
    }
}

void TARMGNUAssembler::write_reference(const tmemoryref& ref)
{
    if (ref.symbol) {
        // The assembler itself turns a bare symbol into an offset from the program counter.
        if (ref.base != reg_none && ref.base != reg_pc)
            report_internal_error(200309011);
        write_text(ref.symbol->name);
        if (ref.offset != 0)
            write_text(ref.offset > 0 ? "+" : "", ref.offset);
        return;
    }

    write_text('[');
    write_register(ref.base);
    if (ref.address_mode == am_postindexed)
        write_text(']');
    if (ref.index != reg_none) {
        write_text(ref.sign_index < 0 ? ", -" : ", ");
        write_register(ref.index);
        if (ref.shift_mode != shift_none)
            write_text(", ", shift_mode_name(ref.shift_mode), " #", ref.shift_amount);
    } else if (ref.offset != 0) {
        write_text(", #", ref.offset);
    }
    if (ref.address_mode != am_postindexed)
        write_text(ref.address_mode == am_preindexed ? "]!" : "]");
}

} // namespace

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
