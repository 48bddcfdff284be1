// Constants, moves and 32-bit arithmetic.
#include "arm/generator/code_generator.h"

#include "arm/literal_pools.h"
#include "base/messages.h"
#include "base/numbers.h"

#include <utility>

namespace {

tarmopcode opcode_of(tcgoperation op)
{
    switch (op) {
    case op_add: return arm_add;
    case op_sub: return arm_sub;
    case op_and: return arm_and;
    case op_or: return arm_orr;
    case op_xor: return arm_eor;
    default: report_internal_error(200308281);
    }
}

tarmshiftmode shift_mode_of(tcgoperation op)
{
    switch (op) {
    case op_shl: return shift_lsl;
    case op_shr: return shift_lsr;
    case op_sar: return shift_asr;
    default: return shift_none;
    }
}

bool is_multiplication(tcgoperation op)
{
    return op == op_mul || op == op_signed_mul;
}

bool is_narrow(tvaluesize size)
{
    return size == sz_8 || size == sz_s8 || size == sz_16 || size == sz_s16;
}

void shift_by_constant(TAsmList& list, tarmshiftmode mode, uint32_t amount, tregcode source, tregcode dest)
{
    if (amount > 32)
        report_internal_error(mode == shift_asr ? 200308295 : mode == shift_lsl ? 200308294 : 200308292);
    if (amount == 0)
        emit(list, arm_mov, dest, source);
    else if (amount == 32 && mode == shift_lsl) // only the right shifts can say 32
        emit(list, arm_mov, dest, 0);
    else
        emit(list, arm_mov, dest, source, shift_by(mode, static_cast<int>(amount)));
}

// Extends the low one or two bytes over the whole register.
void extend(TAsmList& list, tvaluesize size, tregcode source, tregcode dest)
{
    if (size == sz_8) {
        emit(list, arm_and, dest, source, 0xFF);
        return;
    }
    const int unused_bits = 32 - 8 * value_size_bytes(size);
    emit(list, arm_mov, dest, source, shift_by(shift_lsl, unused_bits));
    emit(list, arm_mov, dest, dest, shift_by(is_signed_value_size(size) ? shift_asr : shift_lsr, unused_bits));
}

} // namespace

void tcgarm::load_const_into_reg(TAsmList& list, tvaluesize size, int32_t value, tregcode reg)
{
    if (!is_narrow(size) && value_size_bytes(size) != 4)
        report_internal_error(2002090902);
    if (is_rotated_immediate(value)) {
        emit(list, arm_mov, reg, value);
        return;
    }
    if (is_rotated_immediate(~value)) {
        emit(list, arm_mvn, reg, ~value);
        return;
    }
    for (int32_t mask : {0xFF, 0xFFFF, 0xFFFFFF}) {
        if (is_rotated_immediate(value & mask) && is_rotated_immediate(value & ~mask)) {
            emit(list, arm_mov, reg, value & ~mask);
            emit(list, arm_orr, reg, reg, value & mask);
            return;
        }
    }
    emit(list, arm_ldr, reg, add_literal(create_const_32bit(value)));
}

void tcgarm::move_reg_to_reg(TAsmList& list, tvaluesize from, tvaluesize to, tregcode source, tregcode dest)
{
    if (from != to && is_narrow(to))
        return extend(list, to, source, dest);
    if (value_size_bytes(from) != value_size_bytes(to) && value_size_bytes(to) != 4)
        report_internal_error(2002090901);
    if (from != to && is_narrow(from))
        return extend(list, from, source, dest);
    if (source != dest)
        note_register_move(emit(list, arm_mov, dest, source));
}

void tcgarm::op_const_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode reg)
{
    op_const_reg_reg(list, op, size, value, reg, reg);
}

void tcgarm::op_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source, tregcode dest)
{
    if (op == op_neg) {
        emit(list, arm_rsb, dest, source, 0);
    } else if (op == op_not) {
        emit(list, arm_mvn, dest, source);
        if (size == sz_8 || size == sz_16)
            op_const_reg(list, op_and, sz_32, size == sz_8 ? 0xFF : 0xFFFF, dest);
    } else {
        op_reg_reg_reg(list, op, sz_32, source, dest, dest);
    }
}

void tcgarm::op_const_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                              tregcode dest)
{
    tvaluelocation overflow;
    op_const_reg_reg_checked(list, op, size, value, source, dest, overflow_unchecked, overflow);
}

void tcgarm::op_reg_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                            tregcode dest)
{
    tvaluelocation overflow;
    op_reg_reg_reg_checked(list, op, size, source1, source2, dest, overflow_unchecked, overflow);
}

void tcgarm::op_const_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                                      tregcode dest, OverflowCheck check, tvaluelocation& overflow)
{
    const bool set_flags = check == overflow_checked;
    overflow.loc = LOC_VOID;
    if (op == op_move)
        return load_const_into_reg(list, size, value, dest);
    // Subtracting the negative gives the same sum, but the opposite carry.
    const bool is_additive = op == op_add || op == op_sub;
    if (is_additive && !set_flags && !is_rotated_immediate(value) && is_rotated_immediate(wrapping_negate(value))) {
        op = op == op_add ? op_sub : op_add;
        value = wrapping_negate(value);
    }

    if (is_multiplication(op) && multiply_by_shifting(list, op, value, source, dest, set_flags, overflow))
        return;
    if (is_multiplication(op) || !is_rotated_immediate(value)) {
        const tregcode operand = const_in_new_reg(list, sz_32, value);
        return op_reg_reg_reg_checked(list, op, size, operand, source, dest, check, overflow);
    }
    if (const tarmshiftmode mode = shift_mode_of(op); mode != shift_none)
        return shift_by_constant(list, mode, value, source, dest);

    emit(list, {opcode_of(op), set_flags ? post_s : post_none}, dest, source, value);
    if (set_flags && is_additive && !is_signed_value_size(size))
        overflow = flags_location(op == op_add ? flags_cs : flags_cc);
}

// False if the factor needs a real multiplication. A shift cannot tell whether it has overflowed.
bool tcgarm::multiply_by_shifting(TAsmList& list, tcgoperation op, int32_t factor, tregcode source, tregcode dest,
                                  bool set_flags, tvaluelocation& overflow)
{
    const auto bits = static_cast<uint32_t>(factor);
    int exponent = 0;
    if (factor == 1) {
        move_reg_to_reg(list, sz_32, sz_32, source, dest);
    } else if (factor == 0) {
        emit(list, arm_mov, dest, 0);
    } else if (factor == -1 && op == op_signed_mul) {
        emit(list, {arm_rsb, set_flags ? post_s : post_none}, dest, source, 0);
        if (set_flags)
            overflow = flags_location(flags_vs);
    } else if (!set_flags && is_power_of_two(bits, exponent)) {
        emit(list, arm_mov, dest, source, shift_by(shift_lsl, exponent));
    } else if (!set_flags && is_power_of_two(bits - 1, exponent)) {
        emit(list, arm_add, dest, source, source, shift_by(shift_lsl, exponent));
    } else {
        return false;
    }
    return true;
}

void tcgarm::op_reg_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize /*size*/, tregcode source1,
                                    tregcode source2, tregcode dest, OverflowCheck check, tvaluelocation& overflow)
{
    const bool set_flags = check == overflow_checked;
    overflow.loc = LOC_VOID;
    if (op == op_move)
        move_reg_to_reg(list, sz_32, sz_32, source1, dest);
    else if (is_multiplication(op))
        multiply(list, op, source1, source2, dest, set_flags, overflow);
    else if (const tarmshiftmode mode = shift_mode_of(op); mode != shift_none)
        emit(list, arm_mov, dest, source2, shift_by(mode, source1));
    else
        emit(list, {opcode_of(op), set_flags ? post_s : post_none}, dest, source2, source1);
}

void tcgarm::multiply(TAsmList& list, tcgoperation op, tregcode source1, tregcode source2, tregcode dest,
                      bool set_flags, tvaluelocation& overflow)
{
    // Before ARMv6 the first factor must not be in a result register.
    tregcode first = source2;
    tregcode second = source1;
    if (first == dest)
        std::swap(first, second);
    if (first == dest) {
        first = get_int_register(list);
        move_reg_to_reg(list, sz_32, sz_32, dest, first);
    }
    if (!set_flags) {
        emit(list, arm_mul, dest, first, second);
        return;
    }

    // The product fits if its high word is just the extension of the low one.
    const tregcode high = get_int_register(list);
    if (op == op_signed_mul) {
        emit(list, arm_smull, dest, high, first, second);
        emit(list, arm_cmp, high, dest, shift_by(shift_asr, 31));
    } else {
        emit(list, arm_umull, dest, high, first, second);
        emit(list, arm_cmp, high, 0);
    }
    overflow = flags_location(flags_ne);
}
