// Instructions fall into forms: those of one form take the same operands into the same fields and differ only in the
// bits that they start from. There is a function for each form.
#pragma once

#include "asm/instruction.h"

#include <optional>

class TObjData;
class TObjSymbol;

// Takes the operands of one instruction from left to right. Whatever does not fit is refused, which spoils the
// instruction but lets the form carry on, so that a form reads as the layout of its word.
class OperandReader {
public:
    OperandReader(const tai_cpu_abstract& instruction, TObjData& objdata)
        : opcode(instruction.opcode), postfix(instruction.postfix), rest(instruction.used_operands()), objdata(objdata)
    {
    }

    size_t remaining() const { return rest.size(); }
    bool next_is(tinstroperandtype type, size_t ahead = 0) const
    {
        return ahead < rest.size() && rest[ahead].oper_type == type;
    }
    const tinstroperand& take(tinstroperandtype type);
    uint32_t take_register(tregclass register_class = rc_int) { return number_of(take(oper_reg).reg, register_class); }
    uint32_t take_constant(uint32_t limit);
    tmemoryref take_reference();
    // The same, but a label of this section becomes an offset from the program counter.
    tmemoryref take_address();
    // The distance to a branch's target, in words; for one outside this section, what is added to `relocation_target`.
    uint32_t take_branch_target();
    tarmoppostfix take_postfix() { return std::exchange(postfix, post_none); }
    bool accept_postfix(tarmoppostfix wanted) { return postfix == wanted && take_postfix() == wanted; }

    uint32_t number_of(tregcode reg, tregclass register_class = rc_int);
    void require(bool condition) { refused |= !condition; }
    uint32_t refuse()
    {
        refused = true;
        return 0;
    }
    // Nothing was refused, and nothing is left over.
    bool is_complete() const { return !refused && rest.empty() && postfix == post_none; }

    const tarmopcode opcode;
    TObjSymbol* relocation_target = nullptr;

private:
    std::optional<int64_t> distance_from_pc(const tmemoryref& ref) const;

    tarmoppostfix postfix;
    std::span<const tinstroperand> rest;
    TObjData& objdata;
    bool refused = false;
};

// Returns the word without its condition.
using FormEncoder = uint32_t (*)(OperandReader& operands, uint32_t bits);

struct InstructionForm {
    tarmopcode opcode;
    FormEncoder encode;
    uint32_t bits;
};

std::span<const InstructionForm> integer_forms();
std::span<const InstructionForm> fpa_forms();

// The register fields, named as data processing uses them.
constexpr int field_rn = 16, field_rd = 12, field_rs = 8;

// Bits that all loads and stores share.
constexpr uint32_t bit_pre_index = 1 << 24, bit_up = 1 << 23, bit_write_back = 1 << 21, bit_load = 1 << 20;

// The base register, the direction of the offset, and when it is added.
uint32_t encode_base(OperandReader& operands, const tmemoryref& ref);
// The offset without its sign.
uint32_t offset_magnitude(OperandReader& operands, const tmemoryref& ref, uint32_t limit);
