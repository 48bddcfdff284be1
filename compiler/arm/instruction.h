// ARM instructions as list items, and the notation in which the back end writes them:
//
//     emit(list, arm_add, sum, left, right, shift_by(shift_lsl, 2));     // add sum, left, right, lsl #2
//     emit(list, {arm_ldr, post_b}, value, base_reference(address, 1));  // ldrb value, [address, #1]
//
// Each operand's C++ type says what it is. Allocate registers in statements of their own, not among the operands.
#pragma once

#include "asm/instruction.h"
#include "asm/list.h"

#include <bit>
#include <type_traits>

class taicpu final : public tai_cpu_abstract {
public:
    // With room behind it for that many operands; more cost an array of their own.
    static std::unique_ptr<taicpu> create(tarmopcode opcode, int operand_room = max_operands);

    TaiPtr make_copy() const override;
    bool is_same_reg_move(tregclass reg_class) const override;
    OperandAccess get_operand_access(int index) const override;
    std::string describe() const override;

    // `mov r14, r15`. The return address that it takes is only right if the jump follows at once.
    bool is_link_setup() const
    {
        return opcode == arm_mov && operand_count >= 2 && operands[0].is_register(reg_link) &&
               operands[1].is_register(reg_pc);
    }

    void add_operand(tregcode reg) { load_reg_operand(operand_count, reg); }
    void add_operand(int32_t value) { load_const_operand(operand_count, value); }
    void add_operand(const tmemoryref& ref) { load_ref_operand(operand_count, ref); }
    void add_operand(TAsmSymbol* symbol) { load_symbol_operand(operand_count, symbol); }
    void add_operand(const tarmshifterop& shifterop) { load_shifterop_operand(operand_count, shifterop); }
    void add_operand(const RegisterSet& regset) { load_regset_operand(operand_count, regset); }

    // create_op fills a new instruction from the front, within the room that it was made with. Registers, constants
    // and references, which nearly every instruction has, then go in without the room check and without dropping an
    // operand that was there before; the rarer kinds go through the loaders.
    template <class Operand>
    void append_operand(const Operand& operand)
    {
        if constexpr (std::is_same_v<Operand, tregcode> || std::is_same_v<Operand, int32_t> ||
                      std::is_same_v<Operand, tmemoryref>)
            append_new_operand(operand);
        else
            add_operand(operand);
    }

private:
    using tai_cpu_abstract::tai_cpu_abstract;
};

// Taken by reference: a maker sets the three fields one by one, and a copy that reads them back as one word at once
// waits until those stores are done. Nearly every instruction that is made would pay for it.
struct Mnemonic {
    constexpr Mnemonic(tarmopcode opcode, tarmoppostfix postfix = post_none) : opcode(opcode), postfix(postfix) {}
    constexpr Mnemonic(tarmopcode opcode, tarmcondition condition) : opcode(opcode), condition(condition) {}

    tarmopcode opcode;
    tarmcondition condition = cond_none;
    tarmoppostfix postfix = post_none;
};

template <class... Operands>
std::unique_ptr<taicpu> create_op(const Mnemonic& mnemonic, const Operands&... operands)
{
    static_assert(sizeof...(operands) <= max_operands);
    auto instruction = taicpu::create(mnemonic.opcode, sizeof...(operands));
    instruction->condition = mnemonic.condition;
    instruction->postfix = mnemonic.postfix;
    (instruction->append_operand(operands), ...);
    return instruction;
}

template <class... Operands>
taicpu* emit(TAsmList& list, const Mnemonic& mnemonic, const Operands&... operands)
{
    return list.concat(create_op(mnemonic, operands...));
}

std::unique_ptr<taicpu> create_branch(TAsmSymbol* target, tarmcondition condition = cond_none);

constexpr tarmshifterop shift_by(tarmshiftmode mode, int amount)
{
    return {.shift_mode = mode, .shift_amount = static_cast<uint8_t>(amount)};
}

constexpr tarmshifterop shift_by(tarmshiftmode mode, tregcode amount)
{
    return {.shift_mode = mode, .shift_register = amount};
}

// True if a data-processing instruction can hold the value: eight bits, rotated by an even amount.
constexpr bool is_rotated_immediate(uint32_t value)
{
    for (int rotation = 0; rotation < 32; rotation += 2)
        if (std::rotr(value, rotation) <= 0xFF)
            return true;
    return false;
}

constexpr int32_t wrapping_negate(int32_t value)
{
    return static_cast<int32_t>(0 - static_cast<uint32_t>(value));
}

// What the offset field of each kind of transfer holds: twelve bits, eight bits, or eight bits counting words.
inline constexpr int32_t max_word_transfer_offset = 4095;
inline constexpr int32_t max_halfword_transfer_offset = 255;
inline constexpr int32_t max_float_transfer_offset = 1020;

// The largest offset, in either direction, that a load or store can hold.
constexpr int32_t max_transfer_offset(Mnemonic transfer)
{
    if (transfer.opcode == arm_ldf || transfer.opcode == arm_stf || transfer.opcode == arm_lfm ||
        transfer.opcode == arm_sfm)
        return max_float_transfer_offset;
    return transfer.postfix == post_sb || transfer.postfix == post_h || transfer.postfix == post_sh
               ? max_halfword_transfer_offset
               : max_word_transfer_offset;
}

constexpr bool is_offset_in_reach(Mnemonic transfer, int64_t offset)
{
    return offset >= -max_transfer_offset(transfer) && offset <= max_transfer_offset(transfer);
}

constexpr tarmcondition flags_to_condition(tarmflags flags)
{
    return static_cast<tarmcondition>(flags - flags_eq + cond_eq);
}

constexpr tarmflags inverse_flags(tarmflags flags)
{
    return static_cast<tarmflags>(flags ^ 1);
}

constexpr tarmoppostfix precision_postfix(tvaluesize size)
{
    switch (size) {
    case sz_f32: return post_s;
    case sz_f64: return post_d;
    case sz_f80: return post_e;
    default: return post_none;
    }
}
