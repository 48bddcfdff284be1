/*
 * Creates and copies ARM instruction items and tells how each one uses its operands. An item and
 * its operands share one code block, with the operands right behind the object, so creating and
 * copying take their memory from the same size calculation. The opcode sets decide the operand
 * access, together with the condition, and the branch helper builds on create_op.
 */
#include "arm/instruction.h"

#include "arm/encoder/encoder.h"
#include "base/messages.h"

namespace {

using OpcodeSet = enum_set<tarmopcode, 128>;

// Operand 0 of these is a source or a target, as in "cmp r0, r1" or "str r0, [r1]". An opcode
// without a result that is missing here would have its first operand reported as written.
constexpr OpcodeSet read_only_opcodes{arm_b,   arm_bl,   arm_blx,   arm_bkpt, arm_bx,   arm_cmf, arm_cmfe,
                                      arm_cmn, arm_cmp,  arm_cnf,   arm_sfm,  arm_stf,  arm_str, arm_strb,
                                      arm_teq, arm_strh, arm_strbt, arm_tst,  arm_strt, arm_wfs};

// The compiler never gives these an imaginary register as an operand.
constexpr OpcodeSet unspillable_opcodes =
    OpcodeSet{arm_none, arm_cdp, arm_ldc, arm_ldm, arm_mcr, arm_stm, arm_swi} | OpcodeSet::range(arm_ldrd, arm_strd);

// The operands follow the item, whose size keeps them aligned.
static_assert(sizeof(taicpu) % alignof(tinstroperand) == 0);

void* room_behind(void* block)
{
    return static_cast<std::byte*>(block) + sizeof(taicpu);
}

static_assert(sizeof(taicpu) + max_operands * sizeof(tinstroperand) <= largest_code_block);

void* allocate_instruction(int operand_room)
{
    return allocate_code_block(sizeof(taicpu) + operand_room * sizeof(tinstroperand));
}

} // namespace

std::unique_ptr<taicpu> taicpu::create(tarmopcode opcode, int operand_room)
{
    void* block = allocate_instruction(operand_room);
    return std::unique_ptr<taicpu>(::new (block) taicpu(opcode, room_behind(block), operand_room));
}

TaiPtr taicpu::make_copy() const
{
    // The copy has room for just the operands in use, not for the room that the original was
    // given.
    void* block = allocate_instruction(operand_count);
    return TaiPtr(::new (block) taicpu(*this, room_behind(block)));
}

bool taicpu::is_same_reg_move(tregclass reg_class) const
{
    // The postfix counts: movs also sets the flags and mvfs rounds to single precision, so neither
    // is without effect when both registers are equal. A shifted move has a third operand and
    // fails the count.
    const bool is_move = (opcode == arm_mov && reg_class == rc_int && postfix == post_none) ||
                         (opcode == arm_mvf && reg_class == rc_fpu && (postfix == post_none || postfix == post_d));
    return is_move && condition == cond_none && operand_count == 2 && operands[0].oper_type == oper_reg &&
           operands[1].is_register(operands[0].reg);
}

OperandAccess taicpu::get_operand_access(int index) const
{
    if (unspillable_opcodes.has(opcode))
        report_internal_error(200403151);
    // The long multiplications have two result registers, operands 0 and 1, and the accumulating
    // ones also read both as the addend. For smull the four operands give write, write, read,
    // read.
    const bool accumulates = opcode == arm_smlal || opcode == arm_umlal;
    const int result_count = accumulates || opcode == arm_smull || opcode == arm_umull ? 2 : 1;
    if (index >= result_count || read_only_opcodes.has(opcode))
        return operand_read;
    // When its condition fails, an instruction passes the old value on.
    return accumulates || condition != cond_none ? operand_modify : operand_write;
}

std::string taicpu::describe() const
{
    return describe_instruction(*this);
}

std::unique_ptr<taicpu> create_branch(TAsmSymbol* target, tarmcondition condition)
{
    auto branch = create_op({arm_b, condition}, target);
    branch->is_jump = true;
    return branch;
}
