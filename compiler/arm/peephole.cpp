/*
 * Pass one looks at an item and the instruction behind it, and folds a pair of shifts into the
 * first. Pass two walks the block from start to end and hands each branch whose condition can be
 * inverted to a routine that puts the inverse on the instructions skipped. Both edit the
 * instruction list in place.
 */
#include "arm/peephole.h"

#include "arm/instruction.h"

#include <utility>

namespace {

// Beyond this, skipping the instructions one by one takes longer than the branch.
constexpr int max_conditional_run = 4;

// The item as `mov a, b, shift #n` without condition or flags, or null.
taicpu* as_plain_shift(tai* item)
{
    auto* move = item_if<taicpu>(item);
    if (!move || move->opcode != arm_mov || move->condition != cond_none || move->postfix != post_none ||
        move->operand_count != 3 || move->operands[0].oper_type != oper_reg)
        return nullptr;
    const tinstroperand& shift = move->operands[2];
    // The amount in a register is not known here, so only constant shifts can be added up.
    return shift.oper_type == oper_shifterop && shift.shifterop.shift_register == reg_none ? move : nullptr;
}

// An instruction with a condition of its own would lose it, and pld has no conditional form. Null,
// for an item that is no instruction, ends the run too.
bool can_be_conditional(const taicpu* instruction)
{
    return instruction && instruction->condition == cond_none && instruction->opcode != arm_pld;
}

// After these the flags no longer hold the condition.
bool must_be_last(const taicpu& instruction)
{
    // Such an instruction can still be conditional itself, since it tests the flags before it
    // changes them.
    static constexpr enum_set<tarmopcode, 128> opcodes{arm_bl,  arm_blx, arm_cmf, arm_cmfe, arm_cmn,
                                                       arm_cmp, arm_swi, arm_teq, arm_tst};
    return opcodes.has(instruction.opcode) ||
           (instruction.operand_count > 0 && instruction.operands[0].is_register(reg_pc)) ||
           instruction.postfix == post_s;
}

} // namespace

bool TCpuAsmOptimizer::peephole_pass1_cpu(tai*& item)
{
    taicpu* first = as_plain_shift(item);
    taicpu* second = first ? as_plain_shift(get_next_instruction(first)) : nullptr;
    if (!second)
        return false;
    const tregcode result = first->operands[0].reg;
    tarmshifterop& shift = first->operands[2].shifterop;
    const tarmshifterop& further = second->operands[2].shifterop;
    // `mov r0, r1, lsl #2; mov r0, r0, lsl #3` becomes `mov r0, r1, lsl #5`. The second must
    // overwrite the register it reads, or the value in between could still be needed. Amounts of
    // 20 and 12 make 32, too many for one shift, and stay apart.
    if (!second->operands[0].is_register(result) || !second->operands[1].is_register(result) ||
        further.shift_mode != shift.shift_mode || shift.shift_amount + further.shift_amount > 31)
        return false;
    shift.shift_amount += further.shift_amount;
    remove_item(second);
    return true;
}

void TCpuAsmOptimizer::optimize_pass2_cpu()
{
    for (tai* item = block_start; item != block_end;) {
        // Steps on first, since the branch may be removed from the list.
        auto* branch = item_if<taicpu>(std::exchange(item, item->next));
        if (branch && branch->opcode == arm_b && inverse_condition(branch->condition) != cond_none)
            try_conditional_execution(*branch);
    }
}

// `beq L; add r0, r0, #1; L:` becomes `addne r0, r0, #1`.
void TCpuAsmOptimizer::try_conditional_execution(tai_cpu_abstract& branch)
{
    std::array<taicpu*, max_conditional_run> run{};
    int length = 0;
    tai* behind = get_next_instruction(&branch);
    while (length < max_conditional_run && can_be_conditional(item_if<taicpu>(behind))) {
        taicpu* instruction = run[length++] = item_if<taicpu>(behind);
        behind = get_next_instruction(behind);
        if (must_be_last(*instruction))
            break;
    }

    // Nothing has been changed so far, so a run that does not lead to the branch's own target is
    // simply given up.
    TAsmSymbol* target = branch.operands[0].ref->symbol;
    if (length == 0 || !find_label_in_run(target, behind))
        return;
    for (taicpu* instruction : std::span(run).first(length))
        instruction->condition = inverse_condition(branch.condition);
    // The label loses the reference that the branch held.
    target->drop_symbol_ref();
    remove_item(&branch);
}
