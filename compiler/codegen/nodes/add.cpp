/*
 * Turns a binary operator into code according to the type of its left operand, handing comparisons
 * and floating-point work to the back end's overrides. Small sets and ordinals share one course:
 * generate both operands, restore source order where it counts, force the operands into registers
 * with a constant allowed on the right, make the result register, then emit the operation.
 * na_swapped ties these steps together, since the operands may have traded places before the
 * operation is chosen. Lazy booleans use no result register: they jump to the routine's current
 * labels and leave LOC_JUMP.
 */
#include "codegen/nodes/add.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"

// The type check has given both operands the type of the operation, and the first pass has turned operations on
// strings and large sets into calls.
void tcgaddnode::generate_code()
{
    const tdef* def = left->result_def;
    if (def->def_kind == dk_string)
        report_internal_error(2002072402);
    if (def->def_kind == dk_array && !is_dynamic_array(def))
        report_internal_error(200306016);

    if (def->def_kind == dk_set) {
        if (is_set_without_register_size(def))
            report_internal_error(200109041);
        return is_comparison() ? generate_cmp_smallset() : generate_add_smallset();
    }
    if (def->def_kind == dk_float)
        return is_comparison() ? generate_cmp_float() : generate_add_float();
    // A boolean "and" or "or" that is not lazy falls through to generate_add_ordinal, which
    // evaluates both sides and combines them bit by bit.
    if (is(andn, orn) && is_boolean_def(def) && is_boolean_def(right->result_def) && evaluates_lazily())
        return generate_lazy_boolean();
    if (!is_comparison())
        return generate_add_ordinal();
    return def->def_kind == dk_ord && def->get_size() == 8 ? generate_cmp_int64() : generate_cmp_ordinal();
}

void tcgaddnode::generate_operands()
{
    order_binary_operands(*this);
    // A constant is wanted on the right, where it can go into the instruction without a register.
    // For 5 - x this leaves x on the left and 5 on the right until unswap_operands is called.
    if (left->kind == ordconstn)
        swap_left_right();
    for (const NodePtr* operand : {&left, &right}) {
        // The first operand has to survive the code of the second. Flags would be overwritten by
        // it, so a plain generate_node_code would not do here.
        generate_value(*operand);
        // The back end goes on regardless, and the code is thrown away.
        if ((*operand)->flags.has(na_error))
            (*operand)->location = memory_location(get_def_value_size((*operand)->result_def), {});
    }
}

void tcgaddnode::unswap_operands()
{
    // The locations belong to the nodes, so this may run after the operands' code has been
    // emitted: it changes only which one counts as left.
    if (flags.has(na_swapped))
        swap_left_right();
}

void tcgaddnode::force_operands_into_registers(OperandOrder order)
{
    // With two constants a swap gains nothing: the left one goes into a register and the right one
    // stays as it is.
    if (order == operands_may_swap && left->location.loc == LOC_CONST && right->location.loc != LOC_CONST)
        swap_left_right();
    // Reading is enough, because the operations in this file write to a result register of their
    // own, never to that of an operand.
    force_location_into_register(code_list(), left->location, left->location.size, register_read_only);
    if (right->location.loc != LOC_CONST)
        force_location_into_register(code_list(), right->location, right->location.size, register_read_only);
}

void tcgaddnode::set_result_register_location()
{
    move_to_new_register(code_list(), location, LOC_REG, get_def_value_size(result_def));
}

tcgoperation tcgaddnode::operation() const
{
    switch (kind) {
    case addn: return op_add;
    case subn: return op_sub;
    // The low bits of the product are the same either way, but overflow is not: -1 * -1 is 1 when
    // signed, while 0xFFFFFFFF * 0xFFFFFFFF does not fit into an unsigned word.
    case muln: return is_signed_def(left->result_def) && is_signed_def(right->result_def) ? op_signed_mul : op_mul;
    case andn: return op_and;
    case orn: return op_or;
    case xorn: return op_xor;
    default: report_internal_error(2002072705);
    }
}

OverflowCheck tcgaddnode::overflow_check() const
{
    // One pointer operand is enough to turn the check off, so that address arithmetic may wrap.
    // The bit operations cannot overflow.
    const bool checked = active_settings.has(ls_overflow_checks) && is(addn, subn, muln) &&
                         left->result_def->def_kind != dk_pointer && right->result_def->def_kind != dk_pointer;
    return checked ? overflow_checked : overflow_unchecked;
}

void tcgaddnode::generate_add_ordinal()
{
    generate_operands();
    // Only subtraction depends on the order. 5 - x gets its 5 back on the left here, and
    // operands_fixed then loads it into a register instead of swapping it away again.
    if (kind == subn)
        unswap_operands();
    force_operands_into_registers(kind == subn ? operands_fixed : operands_may_swap);
    // Also sets location.size, by which the next step chooses between a word and a register pair.
    set_result_register_location();

    const tvaluelocation overflow = needs_register_pair(location.size) ? emit_pair_operation() : emit_word_operation();
    if (overflow_check() == overflow_checked)
        code_generator->emit_overflow_check_for_location(code_list(), location, result_def, overflow);
}

// The right operand is passed first and the left one second, which for subn gives left minus
// right. Exchanging the two registers would negate the difference.
tvaluelocation tcgaddnode::emit_word_operation() const
{
    const tvaluelocation& second = right->location;
    tvaluelocation overflow;
    if (second.loc == LOC_CONST)
        code_generator->op_const_reg_reg_checked(code_list(), operation(), location.size, low_word(second.value),
                                                 left->location.reg, location.reg, overflow_check(), overflow);
    else
        code_generator->op_reg_reg_reg_checked(code_list(), operation(), location.size, second.reg, left->location.reg,
                                               location.reg, overflow_check(), overflow);
    return overflow;
}

tvaluelocation tcgaddnode::emit_pair_operation() const
{
    // Sums and bit operations can be done on the two halves with at most a carry between them. A
    // product cannot, so a 64-bit multiplication must not get this far.
    if (kind == muln)
        report_internal_error(200109051);
    const tregister64 first = register_pair_of(left->location);
    const tregister64 result = register_pair_of(location);
    const tvaluelocation& second = right->location;
    tvaluelocation overflow;
    if (second.loc == LOC_CONST)
        code_generator64->op64_const_reg64_reg64_checked(code_list(), operation(), location.size, second.value, first,
                                                         result, overflow_check(), overflow);
    else
        code_generator64->op64_reg64_reg64_reg64_checked(code_list(), operation(), location.size,
                                                         register_pair_of(second), first, result, overflow_check(),
                                                         overflow);
    return overflow;
}

void tcgaddnode::generate_lazy_boolean()
{
    TAsmLabel* on_true = active_procedure_info->true_label;
    TAsmLabel* on_false = active_procedure_info->false_label;
    TAsmLabel* undecided = new_jump_label();
    // For "a and b", a false a jumps to on_false and skips b, while a true a goes to undecided,
    // where b alone decides. For "a or b" it is a true a that skips b, by jumping to on_true.
    generate_condition(left, kind == andn ? undecided : on_true, kind == andn ? on_false : undecided);
    code_generator->emit_label(code_list(), undecided);
    // The right operand's code does not run when the left one has decided, so it must count as
    // conditional while it is generated.
    ConditionalCode skippable;
    generate_condition(right, on_true, on_false);
    location = make_location(LOC_JUMP);
}

// Every operation becomes an and, or or xor of the left operand with the right one, once that has been prepared.
void tcgaddnode::generate_add_smallset()
{
    TAsmList& list = code_list();
    generate_operands();
    // A difference depends on the order, and a set element is looked for on the right.
    unswap_operands();
    const bool adds_element = right->kind == setelementn;
    if (adds_element)
        make_set_of_element();
    else if (kind == subn)
        complement_right_operand();
    // By now even a difference is symmetric, being an "and" with the complement, so a constant on
    // the left may move to the right.
    force_operands_into_registers(operands_may_swap);
    set_result_register_location();

    if (!is(addn, subn, muln, symdifn))
        report_internal_error(2002072701);
    // Intersection and difference share op_and: for 0b1111 - 0b0110 the right operand has already
    // become ...1001, and 0b1001 remains.
    const tcgoperation op = kind == addn ? op_or : kind == symdifn ? op_xor : op_and;
    if (right->location.loc == LOC_CONST)
        code_generator->op_const_reg_reg(list, op, location.size, low_word(right->location.value), left->location.reg,
                                         location.reg);
    else
        code_generator->op_reg_reg_reg(list, op, location.size, right->location.reg, left->location.reg, location.reg);
    // The mask was shifted in a full 32-bit register. In a one-byte little-endian set, an element
    // 9 places above the base would otherwise leave bit 9 set outside the set.
    if (adds_element)
        code_generator->truncate_register(list, location.size, location.reg);
}

void tcgaddnode::make_set_of_element()
{
    if (kind != addn || as<tbinarynode>(right)->right)
        report_internal_error(43244);
    TAsmList& list = code_list();
    const int32_t base = as<tsetdef>(left->result_def)->set_base;
    const bool big_endian = target_is_big_endian();
    // Big-endian sets count down from the top bit of their own size: the first element is 0x80 in
    // a one-byte set and 0x80000000 in a four-byte one.
    const uint32_t first_bit = big_endian ? 1U << (8 * result_def->get_size() - 1) : 1;

    tvaluelocation& element = right->location;
    if (element.loc == LOC_CONST) {
        // The remainder keeps the count between 0 and 31, as C++ leaves larger shifts of a 32-bit
        // value undefined. With base 8, element 10 gives bit 2 and so the mask 4, or 0x20 in a
        // one-byte big-endian set.
        const auto bit = static_cast<uint32_t>(element.value - base) % 32;
        element = const_location(sz_32, big_endian ? first_bit >> bit : first_bit << bit);
        return;
    }
    force_location_into_register(list, element, sz_32, register_read_only);
    subtract_set_base(list, element, base);
    // The mask is what gets shifted, in a new register; the element's register supplies only the
    // count.
    const tregcode mask = code_generator->const_in_new_reg(list, sz_32, static_cast<int32_t>(first_bit));
    code_generator->op_reg_reg(list, big_endian ? op_shr : op_shl, sz_32, element.reg, mask);
    element = register_location(sz_32, mask);
}

void tcgaddnode::complement_right_operand()
{
    tvaluelocation& set = right->location;
    if (set.loc == LOC_CONST) {
        // The inversion also flips the bits above the set's size, so the value is fitted to that
        // size again.
        set.value = extended_value(~set.value, set.size);
        return;
    }
    TAsmList& list = code_list();
    force_location_into_register(list, set, set.size, register_read_only);
    // The set's register may be a variable's own and must keep its value, so the complement gets
    // another one.
    const tregcode complement = code_generator->get_int_register(list);
    code_generator->op_reg_reg(list, op_not, sz_32, set.reg, complement);
    set = register_location(set.size, complement);
}
