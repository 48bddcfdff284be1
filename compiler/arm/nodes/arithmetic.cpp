// Division, "not", negation and the intrinsics that have an instruction.
#include "codegen/nodes/arithmetic.h"

#include "arm/nodes/node_classes.h"
#include "arm/nodes/operands.h"
#include "base/messages.h"
#include "codegen/nodes/intrinsics.h"
#include "nodes/constant_nodes.h"
#include "symbols/procinfo.h"

#include <bit>

namespace {

// There is no division instruction: all but -1 and the powers of two is left to the run-time library.
class tarmmoddivnode : public tmoddivnode {
public:
    void generate_code() override;

private:
    NodePtr lower_divmod() override
    {
        // generate_code relies on this choice and handles no other divisor. The test for a
        // positive value is needed because the lowest 64-bit integer also has a single bit set. A
        // remainder is left to the inherited lowering, whatever the divisor.
        const bool is_inline = kind == divn && right->kind == ordconstn &&
                               (divisor() == -1 || (divisor() > 0 && std::has_single_bit<uint64_t>(divisor())));
        return is_inline ? nullptr : tmoddivnode::lower_divmod();
    }
    int64_t divisor() const { return ordinal_value(right).signed_value(); }
};

void tarmmoddivnode::generate_code()
{
    TAsmList& list = code_list();
    generate_value(left);
    const tregcode dividend = int_operand(*left);
    move_to_new_register(list, location, LOC_REG, get_def_value_size(result_def));

    if (divisor() == -1) {
        // The quotient is 0 - dividend. Only -2^31 overflows, as 2^31 has no signed 32-bit form,
        // and the flags that reveal it are set only with the s postfix, so the check has to follow
        // directly.
        emit(list, {arm_rsb, active_settings.has(ls_overflow_checks) ? post_s : post_none}, location.reg, dividend, 0);
        code_generator->emit_overflow_check(list, location, result_def);
        return;
    }
    const int exponent = std::countr_zero<uint64_t>(divisor());
    // Dividing by 1 is a shift by zero, and an unsigned value needs no rounding correction:
    // 0x80000000 / 4 is a logical shift by 2 and gives 0x20000000.
    if (exponent == 0 || !is_signed_def(right->result_def))
        return code_generator->op_const_reg_reg(list, op_shr, sz_32, exponent, dividend, location.reg);

    // A shift rounds down, so a negative dividend is first raised by the divisor less one.
    const tregcode raised = code_generator->get_int_register(list);
    // The first shift yields -1 for a negative dividend and 0 otherwise; shifting that right
    // logically by 32 - exponent leaves the divisor less one, or 0. For -7 / 4 the exponent is 2:
    // -1 shifted by 30 is 3, -7 + 3 is -4, and -4 shifted by 2 is -1. Shifting -7 directly would
    // give -2.
    emit(list, arm_mov, raised, dividend, shift_by(shift_asr, 31));
    emit(list, arm_add, raised, dividend, raised, shift_by(shift_lsr, 32 - exponent));
    emit(list, arm_mov, location.reg, raised, shift_by(shift_asr, exponent));
}

class tarmnotnode : public tcgnotnode {
    void not_boolean() override
    {
        if (left->expected_location == LOC_JUMP) {
            // The negation costs no instruction: the operand's jumps are generated with the two
            // labels exchanged.
            generate_condition(left, active_procedure_info->false_label, active_procedure_info->true_label);
            location = make_location(LOC_JUMP);
        } else {
            generate_node_code(left);
            // The flags from the test stand for "true", so the opposite condition is the result;
            // it differs in the lowest bit only, as with eq and ne.
            location = flags_location(inverse_flags(test_for_nonzero(*left)));
        }
    }
};

class tarmunaryminusnode : public tcgunaryminusnode {
    void negate_float() override
    {
        generate_node_code(left);
        emit_fpa_result(*this, arm_mnf, fpa_operand(*left)); // 0 - x would turn -(+0) into +0
    }
};

// For abs, sqr and sqrt, a first pass that returns null keeps the node, and the matching generate
// method then emits the FPA instruction. Under floating-point emulation the inherited first pass
// takes over.
class tarminlinenode : public tcginlinenode {
    NodePtr first_pass_abs_real() override { return stays_for_fpa() ? nullptr : tcginlinenode::first_pass_abs_real(); }
    NodePtr first_pass_sqr_real() override { return stays_for_fpa() ? nullptr : tcginlinenode::first_pass_sqr_real(); }
    NodePtr first_pass_sqrt_real() override
    {
        return stays_for_fpa() ? nullptr : tcginlinenode::first_pass_sqrt_real();
    }

    void generate_abs_real() override { emit_fpa_result(*this, arm_abs, generate_argument()); }
    void generate_sqrt_real() override { emit_fpa_result(*this, arm_sqt, generate_argument()); }
    void generate_sqr_real() override
    {
        // The argument is evaluated once and its register serves as both factors, so side effects
        // in it happen once.
        const tregcode value = generate_argument();
        emit_fpa_result(*this, arm_muf, value, value);
    }

    void generate_prefetch() override
    {
        // A prefetch is only a hint, so leaving it out does not change results. The return comes
        // before the argument is generated, so older processors get no code for the argument
        // either.
        if (active_settings.cpu_type < cpu_armv5)
            return;
        generate_node_code(argument());
        if (codegen_error_flag)
            return;
        const tvaluelocation& place = argument()->location;
        if (!in_memory(place))
            report_internal_error(200402021);
        emit(code_list(), arm_pld, base_reference(code_generator->address_in_new_reg(code_list(), place.reference)));
    }

    bool stays_for_fpa()
    {
        // This is set whatever the answer is, so the inherited first pass also starts with it.
        expected_location = LOC_FPUREG;
        return !active_settings.has(ms_fp_emulation);
    }
    tregcode generate_argument()
    {
        generate_node_code(argument());
        return fpa_operand(*argument());
    }
};

} // namespace

void register_arm_arithmetic_nodes()
{
    register_node_class<tmoddivnode, tarmmoddivnode>();
    register_node_class<tnotnode, tarmnotnode>();
    register_node_class<tunaryminusnode, tarmunaryminusnode>();
    register_node_class<tinlinenode, tarminlinenode>();
}
