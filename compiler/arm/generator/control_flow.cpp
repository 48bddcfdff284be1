// Jumps, calls, comparisons and overflow checks.
#include "arm/generator/code_generator.h"

#include "asm/asm_data.h"
#include "base/messages.h"
#include "base/settings.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

namespace {

constexpr tarmcondition comparison_conditions[] = {cond_none, cond_eq, cond_gt, cond_lt, cond_ge, cond_le,
                                                   cond_ne,   cond_ls, cond_cc, cond_cs, cond_hi};

// The instruction that the list ends with, not counting what generates no code.
const taicpu* last_instruction(const TAsmList& list)
{
    const tai* item = list.last;
    while (item_if<tai_regalloc>(item) || item_if<tai_tempalloc>(item) || item_if<tai_comment>(item))
        item = item->previous;
    return item_if<taicpu>(item);
}

// The condition that holds when the instruction has not overflowed; none if it does not say.
tarmcondition no_overflow_condition(const taicpu* instruction, const tdef* def)
{
    if (!instruction || instruction->postfix != post_s)
        return cond_none;
    const tarmopcode opcode = instruction->opcode;
    const bool subtracts = opcode == arm_sub || opcode == arm_sbc || opcode == arm_rsb || opcode == arm_rsc;
    if (!subtracts && opcode != arm_add && opcode != arm_adc)
        return cond_none;
    const bool is_unsigned = has_def_kind(def, dk_pointer) || is_boolean_def(def) || is_any_char_def(def) ||
                             has_ord_kind(def, {ord_byte, ord_word, ord_dword, ord_qword});
    if (!is_unsigned)
        return cond_vc;
    return subtracts ? cond_cs : cond_cc; // a subtraction clears the carry when it borrows
}

} // namespace

void tcgarm::jump_always(TAsmList& list, TAsmLabel* label)
{
    list.concat(create_branch(label));
}

void tcgarm::jump_on_flags(TAsmList& list, tarmflags flags, TAsmLabel* label)
{
    list.concat(create_branch(label, flags_to_condition(flags)));
}

void tcgarm::jump_to_name(TAsmList& list, std::string_view name)
{
    list.concat(create_branch(active_asm_data->reference_asm_symbol(name)));
}

void tcgarm::call_by_name(TAsmList& list, std::string_view name)
{
    emit(list, arm_bl, active_asm_data->reference_asm_symbol(name));
    active_procedure_info->flags.add(rf_makes_calls);
}

// The program counter reads two instructions ahead, which is just where the call returns to.
void tcgarm::call_register(TAsmList& list, tregcode reg)
{
    emit(list, arm_mov, reg_link, reg_pc);
    emit(list, arm_mov, reg_pc, reg);
    active_procedure_info->flags.add(rf_makes_calls);
}

void tcgarm::call_reference(TAsmList& list, const tmemoryref& ref)
{
    mark_register_allocated(list, reg_scratch);
    load_ref_into_reg(list, sz_32, sz_32, ref, reg_scratch);
    call_register(list, reg_scratch);
    mark_register_released(list, reg_scratch);
}

void tcgarm::cmp_const_reg_jump(TAsmList& list, tvaluesize /*size*/, tcomparison comparison, int32_t value,
                                tregcode reg, TAsmLabel* label)
{
    const int32_t negated = wrapping_negate(value);
    if (!is_rotated_immediate(value) && value != -1 && value != INT32_MAX && is_rotated_immediate(negated))
        emit(list, arm_cmn, reg, negated);
    else
        emit_with_constant(list, arm_cmp, value, reg);
    list.concat(create_branch(label, comparison_conditions[comparison]));
}

void tcgarm::cmp_reg_reg_jump(TAsmList& list, tvaluesize /*size*/, tcomparison comparison, tregcode reg1, tregcode reg2,
                              TAsmLabel* label)
{
    emit(list, arm_cmp, reg2, reg1);
    list.concat(create_branch(label, comparison_conditions[comparison]));
}

void tcgarm::set_reg_from_flags(TAsmList& list, tvaluesize /*size*/, tarmflags flags, tregcode reg)
{
    const tarmcondition condition = flags_to_condition(flags);
    emit(list, {arm_mov, condition}, reg, 1);
    emit(list, {arm_mov, inverse_condition(condition)}, reg, 0);
}

void tcgarm::emit_overflow_check(TAsmList& list, const tvaluelocation& result, tdef* def)
{
    emit_overflow_check_for_location(list, result, def, make_location(LOC_VOID));
}

void tcgarm::emit_overflow_check_for_location(TAsmList& list, const tvaluelocation& /*result*/, tdef* def,
                                              const tvaluelocation& overflow)
{
    if (!active_settings.has(ls_overflow_checks))
        return;
    if (overflow.loc != LOC_VOID && overflow.loc != LOC_FLAGS)
        report_internal_error(200409281);
    const tarmcondition no_overflow = overflow.loc == LOC_FLAGS
                                          ? inverse_condition(flags_to_condition(overflow.result_flags))
                                          : no_overflow_condition(last_instruction(list), def);
    if (no_overflow == cond_none)
        return;
    TAsmLabel* fits = active_asm_data->get_jump_label();
    list.concat(create_branch(fits, no_overflow));
    call_by_name(list, "VLT_OVERFLOW");
    emit_label(list, fits);
}
