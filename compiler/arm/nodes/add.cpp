// Comparisons and floating-point arithmetic. A comparison leaves its result in the flags, except for the order of
// two signed 64-bit integers, which takes two tests with different conditions and so becomes jumps.
#include "codegen/nodes/add.h"

#include "arm/nodes/node_classes.h"
#include "arm/nodes/operands.h"
#include "base/messages.h"
#include "symbols/procinfo.h"

namespace {

// Floating-point comparisons set the flags as a signed integer comparison would.
enum ComparisonSign : uint8_t { compare_unsigned, compare_signed };

// The sign selects between two sets of conditions: ltn is lt for signed operands, but cc for
// unsigned ones, because cmp clears the carry when the subtraction borrows. A kind that is not
// listed, equaln among them, gives eq.
tarmflags comparison_flags(tnodekind comparison, ComparisonSign sign)
{
    const bool is_signed = sign == compare_signed;
    switch (comparison) {
    case unequaln: return flags_ne;
    case ltn: return is_signed ? flags_lt : flags_cc;
    case lten: return is_signed ? flags_le : flags_ls;
    case gtn: return is_signed ? flags_gt : flags_hi;
    case gten: return is_signed ? flags_ge : flags_cs;
    default: return flags_eq;
    }
}

tarmopcode fpa_opcode(tnodekind kind)
{
    switch (kind) {
    case addn: return arm_adf;
    case subn: return arm_suf;
    case muln: return arm_muf;
    case slashn: return arm_dvf;
    default: report_internal_error(200308313);
    }
}

class tarmaddnode : public tcgaddnode {
public:
    NodePtr first_pass() override;

private:
    void generate_add_float() override;
    void generate_cmp_float() override;
    void generate_cmp_smallset() override;
    void generate_cmp_int64() override;
    void generate_cmp_ordinal() override;

    // One unsigned operand is enough to make the whole comparison unsigned.
    bool is_signed() const { return is_signed_def(left->result_def) && is_signed_def(right->result_def); }
    bool is_signed_order() const { return is_signed() && !is(equaln, unequaln); }
    // Between the operands as they stand now.
    tnodekind comparison() const { return flags.has(na_swapped) ? mirrored_comparison(kind) : kind; }
};

NodePtr tarmaddnode::first_pass()
{
    // The test of is_signed_order must agree with the one in generate_cmp_int64, which delivers
    // LOC_JUMP for just these comparisons and flags for the others. If the two differed, the
    // location announced here would not be the one generated.
    NodePtr replacement = tcgaddnode::first_pass();
    if (!replacement && expected_location == LOC_JUMP && is_comparison() && !is_signed_order())
        expected_location = LOC_FLAGS;
    return replacement;
}

void tarmaddnode::generate_add_float()
{
    generate_operands();
    // The opcode is taken from kind, and subtraction and division depend on the order, so the
    // operands have to stand in source order here.
    unswap_operands();
    const tregcode a = fpa_operand(*left);
    const tregcode b = fpa_operand(*right);
    emit_fpa_result(*this, fpa_opcode(kind), a, b);
}

// With a NaN the flags satisfy lt and le but neither gt nor ge, so a < b is tested as b > a.
void tarmaddnode::generate_cmp_float()
{
    generate_operands();
    unswap_operands();
    const tregcode a = fpa_operand(*left);
    const tregcode b = fpa_operand(*right);
    const bool mirror = is(ltn, lten);
    // For ordering, cmfe also signals an invalid operation when an operand is a NaN, while
    // equality uses the quiet cmf. As an example, a <= b becomes "cmfe b, a" with the condition
    // ge, which a NaN does not satisfy.
    emit(code_list(), is(equaln, unequaln) ? arm_cmf : arm_cmfe, mirror ? b : a, mirror ? a : b);
    location = flags_location(comparison_flags(mirror ? mirrored_comparison(kind) : kind, compare_signed));
}

void tarmaddnode::generate_cmp_smallset()
{
    generate_operands();
    const tregcode a = int_operand(*left);
    const tregcode b = int_operand(*right);
    if (is(equaln, unequaln)) {
        emit(code_list(), arm_cmp, a, b);
    } else if (is(lten, gten)) {
        const tregcode common = code_generator->get_int_register(code_list());
        // a <= b asks whether a is a subset of b, which holds if a and b have all of a in common.
        // With a = 0101 and b = 0111 the common part is 0101, equal to a, so the result is true.
        // For >= the common part must equal b; comparison() accounts for swapped operands.
        emit(code_list(), arm_and, common, a, b);
        emit(code_list(), arm_cmp, common, comparison() == lten ? a : b);
    } else {
        report_internal_error(2004012401);
    }
    location = flags_location(kind == unequaln ? flags_ne : flags_eq);
}

void tarmaddnode::generate_cmp_int64()
{
    TAsmList& list = code_list();
    generate_operands();
    const tregcode a = int_operand(*left);
    const tregcode b = int_operand(*right);
    // The low words carry no sign, so their comparison takes the unsigned condition even if the
    // 64-bit values are signed.
    const tarmflags unsigned_result = comparison_flags(comparison(), compare_unsigned);

    emit(list, arm_cmp, left->location.reg_hi, right->location.reg_hi);
    if (!is_signed_order()) {
        // This runs only if the high words are equal; otherwise their flags stand. For 0x100000000
        // against 0xFFFFFFFF, the high words 1 and 0 already give hi, and the low words are not
        // looked at.
        emit(list, {arm_cmp, cond_eq}, a, b);
        location = flags_location(unsigned_result);
        return;
    }
    TAsmLabel* on_true = active_procedure_info->true_label;
    TAsmLabel* on_false = active_procedure_info->false_label;
    const bool asks_for_less = comparison() == ltn || comparison() == lten;
    // Different high words settle the order: for -1 < 1 they are -1 and 0, so lt jumps to on_true.
    // If neither jump is taken the high words are equal, and the low words decide.
    code_generator->jump_on_flags(list, asks_for_less ? flags_lt : flags_gt, on_true);
    code_generator->jump_on_flags(list, asks_for_less ? flags_gt : flags_lt, on_false);
    emit(list, arm_cmp, a, b);
    code_generator->jump_on_flags(list, unsigned_result, on_true);
    code_generator->jump_always(list, on_false);
    location = make_location(LOC_JUMP);
}

void tarmaddnode::generate_cmp_ordinal()
{
    generate_operands();
    // After this only the right operand can still be a constant. If that took a swap, comparison()
    // mirrors the condition: 5 < x is compared as x with 5 and tested for greater.
    force_operands_into_registers(operands_may_swap);
    if (right->location.loc == LOC_CONST)
        emit_with_constant(code_list(), arm_cmp, extended_value(right->location.value, right->location.size),
                           left->location.reg);
    else
        emit(code_list(), arm_cmp, left->location.reg, right->location.reg);
    location = flags_location(comparison_flags(comparison(), is_signed() ? compare_signed : compare_unsigned));
}

} // namespace

void register_arm_add_node()
{
    register_node_class<taddnode, tarmaddnode>();
}
