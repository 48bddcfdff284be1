// Arithmetic and comparisons whose operands are not all in registers, and the three-operand forms.
#include "codegen/code_generator.h"

#include "asm/list.h"
#include "base/numbers.h"
#include "base/settings.h"
#include "codegen/location.h"

// Builds three-operand forms, operations on locations and comparisons with jumps from the simpler
// register operations of the code generator. The pattern is to bring an operand into a register,
// apply the two-operand form, whose last register is both left operand and result, and write the
// result back where the destination is a location. simplify_op_with_const emits nothing; it only
// rewrites an operation and its constant for its caller.
void tcg::op_const_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                           tregcode dest)
{
    move_reg_to_reg(list, size, size, source, dest);
    op_const_reg(list, op, size, value, dest);
}

void tcg::op_reg_reg_reg(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                         tregcode dest)
{
    // The result is source2 op source1, so op_sub gives source2 - source1. If dest is source1, a
    // commutative operation can simply work on it with source2 as the other operand.
    if (dest == source1 && is_commutative(op)) {
        op_reg_reg(list, op, size, source2, dest);
        return;
    }
    // For other operations, copying source2 into dest would destroy source1 before it is used, so
    // the result is built in a new register.
    const tregcode result = dest == source1 ? get_int_register(list, size) : dest;
    move_reg_to_reg(list, size, size, source2, result);
    op_reg_reg(list, op, size, source1, result);
    move_reg_to_reg(list, size, size, result, dest);
}

void tcg::op_const_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, tregcode source,
                                   tregcode dest, OverflowCheck /*check*/, tvaluelocation& overflow)
{
    op_const_reg_reg(list, op, size, value, source, dest);
    // No separate place holds the overflow state. emit_overflow_check_for_location accordingly
    // ignores this location and checks from the result and its type.
    overflow.loc = LOC_VOID;
}

void tcg::op_reg_reg_reg_checked(TAsmList& list, tcgoperation op, tvaluesize size, tregcode source1, tregcode source2,
                                 tregcode dest, OverflowCheck /*check*/, tvaluelocation& overflow)
{
    op_reg_reg_reg(list, op, size, source1, source2, dest);
    overflow.loc = LOC_VOID;
}

void tcg::op_const_ref(TAsmList& list, tcgoperation op, tvaluesize size, int32_t value, const tmemoryref& ref)
{
    op_const_location(list, op, value, memory_location(size, ref));
}

void tcg::op_const_location(TAsmList& list, tcgoperation op, int32_t value, const tvaluelocation& location)
{
    // A value in a register is changed in place, and the store below then has the same register as
    // source and destination. Anything else is loaded, changed and written back.
    const tregcode reg = in_register(location) ? location.reg : location_in_new_reg(list, location.size, location);
    op_const_reg(list, op, location.size, value, reg);
    store_reg_to_location(list, location.size, reg, location);
}

void tcg::op_reg_location(TAsmList& list, tcgoperation op, tregcode reg, const tvaluelocation& location)
{
    const tregcode dest = in_register(location) ? location.reg : location_in_new_reg(list, location.size, location);
    op_reg_reg(list, op, location.size, reg, dest);
    store_reg_to_location(list, location.size, dest, location);
}

// Afterwards op_none means that the result is the left operand unchanged, and op_move that it is
// the constant in value. Callers must handle both before they emit anything, as BitCode::apply
// does.
void tcg::simplify_op_with_const(tcgoperation& op, int32_t& value)
{
    auto vanishes_for = [&](int32_t neutral) { op = value == neutral ? op_none : op; };
    auto yields_constant_for = [&](int32_t absorbing) { op = value == absorbing ? op_move : op; };
    // A shift sets no overflow flag.
    auto shifts_for_power_of_two = [&](tcgoperation shift) {
        int exponent = 0;
        // The test for op_none keeps a factor or divisor of 1, which is 2 to the power 0, from
        // turning a vanished operation back into a shift by 0. A multiplication by 8 becomes a
        // shift left by 3.
        if (op != op_none && !active_settings.has(ls_overflow_checks) &&
            is_power_of_two(static_cast<uint32_t>(value), exponent)) {
            op = shift;
            value = exponent;
        }
    };

    switch (op) {
    case op_add:
    case op_sub:
    case op_sar:
    case op_shl:
    case op_shr: vanishes_for(0); break;
    case op_and:
        vanishes_for(-1);
        yields_constant_for(0);
        break;
    case op_or:
        vanishes_for(0);
        yields_constant_for(-1);
        break;
    // No shift is used here because an arithmetic shift rounds down while signed division rounds
    // towards zero: -7 / 4 is -1, but -7 shifted right by 2 is -2.
    case op_signed_div: vanishes_for(1); break;
    case op_div:
        vanishes_for(1);
        shifts_for_power_of_two(op_shr);
        break;
    case op_signed_mul:
    case op_mul:
        vanishes_for(1);
        yields_constant_for(0);
        shifts_for_power_of_two(op_shl);
        break;
    default: break;
    }
}

void tcg::emit_label(TAsmList& list, TAsmLabel* label)
{
    list.concat(create_label_item(label));
}

void tcg::cmp_const_location_jump(TAsmList& list, tvaluesize size, tcomparison comparison, int32_t value,
                                  const tvaluelocation& location, TAsmLabel* label)
{
    // Memory is read with the size of the comparison, not with the size recorded in the location.
    const tregcode reg = in_register(location) ? location.reg
                         : in_memory(location) ? ref_in_new_reg(list, size, location.reference)
                                               : location_in_new_reg(list, size, location);
    cmp_const_reg_jump(list, size, comparison, value, reg, label);
}

void tcg::cmp_location_reg_jump(TAsmList& list, tvaluesize size, tcomparison comparison, const tvaluelocation& location,
                                tregcode reg, TAsmLabel* label)
{
    // In both branches the location stands where cmp_const_reg_jump has its constant, before reg,
    // so a comparison keeps the same direction for constants and other operands.
    if (location.loc == LOC_CONST) {
        cmp_const_reg_jump(list, size, comparison, extended_value(location.value, size), reg, label);
        return;
    }
    const tregcode other = in_register(location) ? location.reg : location_in_new_reg(list, size, location);
    cmp_reg_reg_jump(list, size, comparison, other, reg, label);
}
