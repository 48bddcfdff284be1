// What the register allocator must know about ARM: which registers it may hand out, how to reach a spilled value,
// and which operands of an instruction must not share a register.
#include "arm/generator/code_generator.h"

#include "base/messages.h"
#include "codegen/regalloc/register_allocator.h"
#include "symbols/procinfo.h"

namespace {

// Nothing may come between `mov r14, r15` and its jump, so what the jump needs is loaded in front of both.
tai* step_out_of_call(tai* position)
{
    tai* item = position;
    while (item_if<tai_regalloc>(item))
        item = item->previous;
    const auto* instruction = item_if<taicpu>(item);
    return instruction && instruction->is_link_setup() ? item->previous : position;
}

class trgintcpu final : public trgobj {
public:
    trgintcpu()
        : trgobj(rc_int, {rn_r0, rn_r1, rn_r2, rn_r3, rn_r4, rn_r5, rn_r6, rn_r7, rn_r8, rn_r9, rn_r10, rn_r12, rn_r14},
                 rn_r15 + 1)
    {
    }

private:
    void add_cpu_interferences(tai_cpu_abstract& instruction) override;
    void emit_spill_load(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) override
    {
        transfer(list, step_out_of_call(position), arm_ldr, reg, temp);
    }
    void emit_spill_store(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) override
    {
        transfer(list, position, arm_str, reg, temp);
    }
    void transfer(TAsmList& list, tai* position, tarmopcode opcode, tregcode reg, const tmemoryref& temp);
};

void trgintcpu::transfer(TAsmList& list, tai* position, tarmopcode opcode, tregcode reg, const tmemoryref& temp)
{
    if (is_offset_in_reach(opcode, temp.offset)) {
        list.insert_after(create_op(opcode, reg, temp), position);
        return;
    }
    if (temp.index != reg_none)
        report_internal_error(200401263);
    const tregcode offset = alloc_spill_helper_register();
    TAsmList code;
    code_generator->load_const_into_reg(code, sz_32, temp.offset, offset);
    emit(code, opcode, reg, tmemoryref{.base = temp.base, .index = offset});
    list.insert_list_after(position, code);
    free_spill_helper_register(list, offset);
}

void trgintcpu::add_cpu_interferences(tai_cpu_abstract& instruction)
{
    const auto& operands = instruction.operands;
    const auto keep_apart = [&](int a, int b) {
        if (b < instruction.operand_count && operands[a].oper_type == oper_reg && operands[b].oper_type == oper_reg)
            add_edge(operands[a].reg, operands[b].reg);
    };

    switch (instruction.opcode) {
    case arm_smlal:
    case arm_smull:
    case arm_umlal:
    case arm_umull:
        keep_apart(0, 2);
        keep_apart(1, 2);
        [[fallthrough]];
    case arm_mul: keep_apart(0, 1); break;
    default:
        // A pointer that advances may be a copy of a frame register, but not the register itself.
        if (instruction.operand_count > 1 && operands[1].oper_type == oper_ref &&
            operands[1].ref->address_mode != am_offset) {
            add_edge(operands[1].ref->base, active_procedure_info->frame_pointer);
            add_edge(operands[1].ref->base, reg_stack_pointer);
        }
    }
}

// A register is spilled in the FPA's own format, since its precision is not known here.
class FpaRegisterAllocator final : public trgobj {
public:
    FpaRegisterAllocator() : trgobj(rc_fpu, {rn_f0, rn_f1, rn_f2, rn_f3, rn_f4, rn_f5, rn_f6, rn_f7}, rn_f7 + 1) {}

private:
    void emit_spill_load(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) override
    {
        transfer(list, position, arm_lfm, reg, temp);
    }
    void emit_spill_store(TAsmList& list, tai* position, tregcode reg, const tmemoryref& temp) override
    {
        transfer(list, position, arm_sfm, reg, temp);
    }

    // The integer registers are allocated afterwards, so new ones can still be had.
    static void transfer(TAsmList& list, tai* position, tarmopcode opcode, tregcode reg, tmemoryref temp)
    {
        TAsmList code;
        if (!is_offset_in_reach(opcode, temp.offset))
            temp = base_reference(code_generator->address_in_new_reg(code, temp));
        emit(code, opcode, reg, 1, temp);
        list.insert_list_after(position, code);
    }
};

} // namespace

void tcgarm::init_register_allocators()
{
    tcg::init_register_allocators();
    register_allocators[rc_int] = std::make_unique<trgintcpu>();
    register_allocators[rc_fpu] = std::make_unique<FpaRegisterAllocator>();
}
