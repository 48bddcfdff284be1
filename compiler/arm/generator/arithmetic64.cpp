#include "arm/generator/arithmetic64.h"

#include "arm/generator/code_generator.h"
#include "base/messages.h"

namespace {

struct CarryChain {
    Mnemonic low;
    Mnemonic high;
};

bool is_bitwise(tcgoperation op)
{
    return op == op_and || op == op_or || op == op_xor;
}

// Also says how the high instruction shows an unsigned overflow.
CarryChain carry_chain_of(tcgoperation op, tvaluesize size, bool set_flags, tvaluelocation& overflow)
{
    if (op != op_add && op != op_sub)
        report_internal_error(op == op_neg || op == op_not ? 200306017 : 2003083101);
    if (set_flags && size == sz_64)
        overflow = flags_location(op == op_add ? flags_cs : flags_cc);
    return {{op == op_add ? arm_add : arm_sub, post_s},
            {op == op_add ? arm_adc : arm_sbc, set_flags ? post_s : post_none}};
}

} // namespace

void tcg64farm::op64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source, tregister64 dest)
{
    if (op == op_neg) {
        emit(list, {arm_rsb, post_s}, dest.low, source.low, 0);
        emit(list, arm_rsc, dest.high, source.high, 0);
    } else if (op == op_not) {
        emit(list, arm_mvn, dest.low, source.low);
        emit(list, arm_mvn, dest.high, source.high);
    } else {
        op64_reg64_reg64_reg64(list, op, size, source, dest, dest);
    }
}

void tcg64farm::op64_const_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value, tregister64 pair)
{
    op64_const_reg64_reg64(list, op, size, value, pair, pair);
}

void tcg64farm::op64_const_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                       tregister64 source, tregister64 dest)
{
    tvaluelocation overflow;
    op64_const_reg64_reg64_checked(list, op, size, value, source, dest, overflow_unchecked, overflow);
}

void tcg64farm::op64_reg64_reg64_reg64(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                       tregister64 source2, tregister64 dest)
{
    tvaluelocation overflow;
    op64_reg64_reg64_reg64_checked(list, op, size, source1, source2, dest, overflow_unchecked, overflow);
}

void tcg64farm::op64_const_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, int64_t value,
                                               tregister64 source, tregister64 dest, OverflowCheck check,
                                               tvaluelocation& overflow)
{
    const bool set_flags = check == overflow_checked;
    overflow.loc = LOC_VOID;
    if (is_bitwise(op)) {
        code_generator->op_const_reg_reg(list, op, sz_32, low_word(value), source.low, dest.low);
        code_generator->op_const_reg_reg(list, op, sz_32, high_word(value), source.high, dest.high);
        return;
    }
    // Loading a constant leaves the carry alone.
    const CarryChain chain = carry_chain_of(op, size, set_flags, overflow);
    emit_with_constant(list, chain.low, low_word(value), dest.low, source.low);
    emit_with_constant(list, chain.high, high_word(value), dest.high, source.high);
}

void tcg64farm::op64_reg64_reg64_reg64_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregister64 source1,
                                               tregister64 source2, tregister64 dest, OverflowCheck check,
                                               tvaluelocation& overflow)
{
    const bool set_flags = check == overflow_checked;
    overflow.loc = LOC_VOID;
    if (is_bitwise(op)) {
        code_generator->op_reg_reg_reg(list, op, sz_32, source1.low, source2.low, dest.low);
        code_generator->op_reg_reg_reg(list, op, sz_32, source1.high, source2.high, dest.high);
        return;
    }
    const CarryChain chain = carry_chain_of(op, size, set_flags, overflow);
    emit(list, chain.low, dest.low, source2.low, source1.low);
    emit(list, chain.high, dest.high, source2.high, source1.high);
}
