// The dispatch of a case statement: one load from a table of addresses, or a chain of subtractions that set the flags.
#include "codegen/nodes/case_statement.h"

#include "arm/nodes/node_classes.h"
#include "arm/nodes/operands.h"

namespace {

class tarmcasenode : public tcgcasenode {
    void optimize_case_values(int64_t& max_linear_count, int64_t& /*max_distance*/) override { max_linear_count += 2; }
    bool has_jump_table() const override { return true; }
    void generate_jump_table(int32_t min, int32_t max) override;
    void generate_linear_list() override;

    void subtract_from_selector(int64_t amount) const
    {
        emit_with_constant(code_list(), {arm_sub, post_s}, static_cast<int32_t>(amount), selector, selector);
    }
    void jump_on(tarmflags condition, TAsmLabel* target) const
    {
        code_generator->jump_on_flags(code_list(), condition, target);
    }
};

void tarmcasenode::generate_jump_table(int32_t min, int32_t max)
{
    TAsmList& list = code_list();
    if (!jump_table_needs_no_range_check) {
        // The selector indexes the table unchecked after this. A value outside min to max would
        // load some other word into the program counter.
        code_generator->cmp_const_reg_jump(list, operand_size, cmp_less, min, selector, else_label);
        code_generator->cmp_const_reg_jump(list, operand_size, cmp_greater, max, selector, else_label);
    }
    // The program counter reads as the address of the table's second word.
    const tregcode index = code_generator->get_int_register(list);
    // The entry for min lies one word before the address that pc reads as, so it needs index -1.
    // With min = 3, selector 3 gives 3 - 4 = -1 and selector 4 gives 0, the second word. The sum
    // is formed in 64 bits because min + 1 may not fit into 32.
    code_generator->op_const_reg_reg(list, op_sub, sz_32, static_cast<int32_t>(min + int64_t{1}), selector, index);
    // The table must follow this load with nothing between. pool_may_follow recognises a load into
    // pc and keeps literal pools away from here.
    emit(list, arm_ldr, reg_pc, tmemoryref{.base = reg_pc, .index = index, .shift_amount = 2, .shift_mode = shift_lsl});

    // The counter is not reset between labels, so gaps are filled with the else label. Labels 1
    // and 3..4 give block, else, block, block. This needs the labels in ascending order and min
    // equal to the lowest one.
    int64_t value = get_lowest_label().signed_value();
    for (const CaseLabel& label : labels)
        for (; value <= label.high.signed_value(); ++value)
            list.concat(
                create_const_symbol(value < label.low.signed_value() ? else_label : get_case_block_label(label.block)));
}

void tarmcasenode::generate_linear_list()
{
    if (with_sign && get_lowest_label() < 0)
        return generate_compare_list();
    TAsmList& list = code_list();
    // A range that starts at the lowest label has no lower check of its own in the loop, so
    // smaller selectors must leave here.
    if (get_lowest_label() > get_ordinal_low(left->result_def))
        code_generator->cmp_const_reg_jump(list, operand_size, cmp_less,
                                           static_cast<int32_t>(get_lowest_label().signed_value()), selector,
                                           else_label);

    // The selector register is changed in place, and this is how much has been taken from it. For
    // labels 2 and 5..7 the chain subtracts 2 and tests eq, subtracts 3 and leaves if below, then
    // subtracts 2 and tests for at most zero.
    int64_t subtracted = 0;
    int64_t least_possible = get_lowest_label().signed_value(); // smaller values have been sent elsewhere
    for (const CaseLabel& label : labels) {
        const int64_t low = label.low.signed_value();
        const int64_t high = label.high.signed_value();
        TAsmLabel* block = get_case_block_label(label.block);
        // With ascending labels, nothing is left to subtract only if the first label starts at 0.
        // A single value then needs a cmp to set the flags, while a range gets them from
        // subtracting its length below.
        if (low != subtracted)
            subtract_from_selector(low - subtracted);
        else if (low == high)
            emit(list, arm_cmp, selector, 0);

        if (low == high) {
            jump_on(flags_eq, block);
        } else {
            if (low > least_possible)
                jump_on(with_sign ? flags_lt : flags_cc, else_label);
            subtract_from_selector(high - low);
            jump_on(with_sign ? flags_le : flags_ls, block);
            least_possible = high + 1;
        }
        subtracted = high;
    }
    code_generator->jump_always(list, else_label);
}

} // namespace

void register_arm_case_node()
{
    register_node_class<tcasenode, tarmcasenode>();
}
