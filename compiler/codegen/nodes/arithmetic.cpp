/*
 * Generates negation, "not" and shifts, on registers for whole numbers and by way of memory for
 * floats. Unchecked negation and bitwise "not" go through generate_unary, while checked negation
 * and shifts make their result register themselves. Operands are generated first, and the code
 * returns if the error flag is then set, before it uses their locations. Whole-number operands are
 * only read and results go to new registers, so a variable's register keeps its value.
 */
#include "codegen/nodes/arithmetic.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/temps.h"
#include "symbols/def_utils.h"

namespace {

tvaluesize word_size_of(const tdef* def)
{
    return is_signed_def(def) ? sz_s32 : sz_32;
}

// The result is in new registers.
tvaluelocation generate_unary(const NodePtr& operand, tcgoperation op, tvaluesize size)
{
    TAsmList& list = code_list();
    generate_value(operand);
    // The empty location is never used as a value, because the error flag stays set for the nodes
    // above.
    if (codegen_error_flag)
        return {};
    tvaluelocation& source = operand->location;
    force_location_into_register(list, source, size, register_read_only);
    const tvaluelocation result = new_register_location(list, LOC_REG, size);
    if (needs_register_pair(size))
        code_generator64->op64_reg64_reg64(list, op, size, register_pair_of(source), register_pair_of(result));
    else
        code_generator->op_reg_reg(list, op, size, source.reg, result.reg);
    return result;
}

} // namespace

void tcgunaryminusnode::generate_code()
{
    if (left->result_def->def_kind == dk_float)
        return negate_float();
    const tvaluesize size = get_def_value_size(result_def);
    // Of a QWord only 0 has an opposite.
    if (active_settings.has(ls_overflow_checks) && (is_signed_def(result_def) || is_64bit_ordinal_def(result_def)))
        return negate_checked(value_size_bytes(size) < 4 ? sz_s32 : size);
    // Unchecked, the result simply wraps: negating an unsigned word of 1 gives 0xFFFFFFFF.
    // One-byte and two-byte values are negated as signed words.
    location = generate_unary(left, op_neg, value_size_bytes(size) < 4 ? sz_s32 : size);
}

// Only the most negative value has no opposite: 0 - x and x * -1 overflow exactly for it.
void tcgunaryminusnode::negate_checked(tvaluesize size)
{
    TAsmList& list = code_list();
    generate_value(left);
    if (codegen_error_flag)
        return;
    force_location_into_register(list, left->location, size, register_read_only);
    move_to_new_register(list, location, LOC_REG, size);
    tvaluelocation overflow;
    if (needs_register_pair(size)) {
        // The subtraction takes both operands in pairs, so the 0 needs one too. The operand is
        // passed first and zero second, which gives 0 - x; for a QWord of 1 this borrows, and that
        // is the overflow.
        const tregister64 zero = code_generator64->get_register_pair(list);
        code_generator64->load_const64_into_reg64(list, 0, zero);
        code_generator64->op64_reg64_reg64_reg64_checked(list, op_sub, size, register_pair_of(left->location), zero,
                                                         register_pair_of(location), overflow_checked, overflow);
    } else {
        // A word needs no register for a zero this way. For -2147483648 the product would be
        // 2147483648, which does not fit into a signed word.
        code_generator->op_const_reg_reg_checked(list, op_signed_mul, size, -1, left->location.reg, location.reg,
                                                 overflow_checked, overflow);
    }
    code_generator->emit_overflow_check_for_location(list, location, result_def, overflow);
}

void tcgunaryminusnode::negate_float()
{
    TAsmList& list = code_list();
    generate_node_code(left);
    if (codegen_error_flag)
        return;
    location = left->location;
    if (location.size != sz_f32 && location.size != sz_f64)
        report_internal_error(200406021);
    // The sign is flipped in memory, and that must not be the operand variable's own. Going
    // through a register first makes the next call store the value in a temporary, so that only a
    // copy is changed.
    force_location_into_fpu_register(list, location, register_read_only);
    force_location_into_memory(list, location);
    // The sign is the top bit of the whole value, so in a double it lies in the high word.
    // INT32_MIN has just that bit set: 1.0 as a single goes from 0x3F800000 to 0xBF800000.
    const tmemoryref sign_word = location.size == sz_f64 ? tcg64::high_half(location.reference) : location.reference;
    code_generator->op_const_ref(list, op_xor, sz_32, INT32_MIN, sign_word);
    force_location_into_fpu_register(list, location, register_writable);
}

void tcgnotnode::generate_code()
{
    // Inverting all bits would not do for a boolean: the byte 1 would become 0xFE, which is not
    // zero and so not false.
    if (is_boolean_def(result_def))
        return not_boolean();
    location = generate_unary(left, op_not, get_def_value_size(left->result_def));
}

// The count is taken modulo 32, as the 64-bit helpers take theirs modulo 64. An ARM register shift
// would give 0 for counts from 32 to 255, so a count in a register is masked first. The first pass
// has turned 64-bit shifts into calls.
void tcgshlshrnode::generate_code()
{
    if (is_64bit_ordinal_def(left->result_def))
        report_internal_error(2002081501);
    TAsmList& list = code_list();
    generate_value(left);
    generate_value(right);
    if (codegen_error_flag)
        return;

    const tcgoperation op = kind == shln ? op_shl : op_shr;
    const tvaluesize size = word_size_of(left->result_def);
    force_location_into_register(list, left->location, size, register_read_only);
    move_to_new_register(list, location, LOC_REG, size);
    if (right->location.loc == LOC_CONST) {
        // A constant count is reduced here instead of in the generated code: 33 shifts by 1, and
        // 32 leaves the value unchanged.
        code_generator->op_const_reg_reg(list, op, size, low_word(right->location.value) & 31, left->location.reg,
                                         location.reg);
        return;
    }
    force_location_into_register(list, right->location, sz_32, register_read_only);
    // The masked count gets its own register because right->location.reg may be the count
    // variable's. A count of 40 becomes 8.
    const tregcode count = code_generator->get_int_register(list, sz_32);
    code_generator->op_const_reg_reg(list, op_and, sz_32, 31, right->location.reg, count);
    code_generator->op_reg_reg_reg(list, op, size, count, left->location.reg, location.reg);
}
