/*
 * Generates a case statement in three steps: the selector is fetched into a register, a dispatch
 * jumps to the label of a block or to else_label, and the blocks follow one behind the other. All
 * labels are created first, since the dispatch jumps forward to code not yet emitted. The dispatch
 * is a chain of tests, or a jump table if a derived class provides one. The chains give up as soon
 * as the selector lies below a range, so they rely on labels in ascending order. The dispatch may
 * change the selector, so the blocks must not use its register.
 */
#include "codegen/nodes/case_statement.h"

#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "symbols/def_utils.h"

#include <algorithm>

void tcgcasenode::generate_code()
{
    location.loc = LOC_VOID;
    // Lives until the function ends, so that assignments in a block do not count as straight-line
    // code. One that moved its variable into a temporary would leave the other paths with the old
    // place.
    ConditionalCode branches;
    else_label = new_jump_label();
    for (CaseBlock& block : blocks)
        block.asm_label = new_jump_label();

    generate_value(left);
    if (codegen_error_flag)
        return;
    load_selector();
    generate_dispatch();
    generate_blocks();
}

// Usable only during the dispatch, as generate_blocks sets each label to null when it emits it.
TAsmLabel* tcgcasenode::get_case_block_label(uint32_t block) const
{
    if (block >= blocks.size())
        report_internal_error(200411301);
    return blocks[block].asm_label;
}

void tcgcasenode::load_selector()
{
    // The comparisons must follow the sign of the type: a byte of 200 compared as signed would
    // count as -56. The register is writable because the linear list subtracts from it in place.
    with_sign = is_signed_def(left->result_def);
    cmp_greater = with_sign ? cmp_gt : cmp_a;
    cmp_less = with_sign ? cmp_lt : cmp_b;
    cmp_less_equal = with_sign ? cmp_lte : cmp_be;
    operand_size = get_def_value_size(left->result_def);
    force_location_into_register(code_list(), left->location, operand_size, register_writable);
    selector = left->location.reg;
    selector_high = left->location.reg_hi;
}

void tcgcasenode::generate_dispatch()
{
    // Without labels the compare list is just the jump to else_label. It is also the only one of
    // the three that handles a selector in a register pair.
    if (labels.empty() || needs_register_pair(operand_size))
        generate_compare_list();
    else if (active_settings.has(opt_level1) && prefers_jump_table())
        generate_jump_table(low_word(get_lowest_label().signed_value()), low_word(get_highest_label().signed_value()));
    else
        generate_linear_list();
}

bool tcgcasenode::prefers_jump_table()
{
    const ConstantRange type_range = get_def_range(left->result_def);
    jump_table_needs_no_range_check = type_range.low == get_lowest_label() && type_range.high == get_highest_label();
    if (!has_jump_table() || get_lowest_label() < INT32_MIN || get_highest_label() > INT32_MAX)
        return false;

    // Both ends fit in 32 bits here, so the difference cannot overflow. When optimizing for size,
    // 5 labels from 0 to 14 get a table (14 <= 15), but from 0 to 16 they do not.
    const int64_t distance = get_highest_label().signed_value() - get_lowest_label().signed_value();
    const auto count = static_cast<int64_t>(count_labels());
    if (active_settings.has(opt_size))
        return count > 2 && distance <= 3 * count;

    int64_t max_linear_count = jump_table_needs_no_range_check ? 4 : 2;
    int64_t max_distance = 4 * count;
    optimize_case_values(max_linear_count, max_distance);
    return count > max_linear_count && distance < max_distance;
}

void tcgcasenode::generate_blocks()
{
    TAsmList& list = code_list();
    TAsmLabel* end_label = new_jump_label();
    auto emit_target = [&](TAsmLabel* label) {
        align_jump_target(active_settings.alignment.jump_align);
        code_generator->emit_label(list, label);
    };

    int32_t& weight = code_generator->execution_weight;
    // Each block is assumed to run only for its share of the cases: a weight of 100 with 4 labels
    // becomes 25. The inner maximum avoids a division by zero without labels, the outer one keeps
    // the weight at 1 or more.
    scoped_value lighter(weight, std::max(weight / std::max(static_cast<int32_t>(count_labels()), 1), 1));
    for (CaseBlock& block : blocks) {
        emit_target(std::exchange(block.asm_label, nullptr));
        if (block.statement)
            generate_node_code(block.statement);
        // Needed even after a block without a statement, which would otherwise run into the next
        // one.
        leave_branch(end_label);
    }
    emit_target(else_label);
    if (else_block)
        generate_node_code(else_block);
    emit_target(end_label);
}

// Reached only if a class announces a jump table without overriding this method.
void tcgcasenode::generate_jump_table(int32_t /*min*/, int32_t /*max*/)
{
    report_internal_error(200209161);
}

void tcgcasenode::generate_linear_list()
{
    // With negative labels the subtraction could leave the signed range: in 8 bits, 100 - (-100)
    // gives 200, which reads as -56. The compare list leaves the selector unchanged.
    if (with_sign && get_lowest_label().is_negative())
        return generate_compare_list();

    TAsmList& list = code_list();
    int64_t subtracted = 0;
    auto test_and_step = [&](tcomparison comparison, const tconstint& value, TAsmLabel* target) {
        // The selector has already lost `subtracted`, so only the distance from there is compared.
        // For labels 1, 3..5 and 9 of a byte, the steps are 1, 0, 2, 2 and 4.
        const int32_t step = low_word(value.signed_value() - subtracted);
        code_generator->cmp_const_reg_jump(list, operand_size, comparison, step, selector, target);
        if (step != 0)
            code_generator->op_const_reg(list, op_sub, operand_size, step, selector);
        subtracted = value.signed_value();
    };

    for (const CaseLabel& label : labels) {
        const bool is_range = label.low != label.high;
        const bool is_first = &label == &labels.front();
        // The first label needs the lower test unless it starts at the type's lowest value. A
        // later single value needs none, as equality alone decides.
        if (is_first ? label.low > get_ordinal_low(left->result_def) : is_range)
            test_and_step(cmp_less, label.low, else_label);
        test_and_step(is_range ? cmp_less_equal : cmp_eq, label.high, get_case_block_label(label.block));
    }
    code_generator->jump_always(list, else_label);
}

void tcgcasenode::generate_compare_list()
{
    const CaseLabel* previous = nullptr;
    for (const CaseLabel& label : labels) {
        TAsmLabel* block = get_case_block_label(label.block);
        if (label.low == label.high) {
            jump_if_selector(cmp_eq, label.low, block);
        } else {
            // A range that has failed proves the selector to lie above it.
            const bool adjoins_range = previous && previous->low != previous->high && previous->high + 1 == label.low;
            // After 1..3 has failed, 4..6 needs only the test against 6. After a single 3 has
            // failed, the selector may still be 0, so the lower test stays.
            if (!adjoins_range)
                jump_if_selector(cmp_less, label.low, else_label);
            jump_if_selector(cmp_less_equal, label.high, block);
        }
        previous = &label;
    }
    code_generator->jump_always(code_list(), else_label);
}

// For cmp_eq, cmp_less and cmp_less_equal.
void tcgcasenode::jump_if_selector(tcomparison comparison, const tconstint& value, TAsmLabel* target)
{
    TAsmList& list = code_list();
    const int32_t low = low_word(value.signed_value());
    if (!needs_register_pair(operand_size)) {
        code_generator->cmp_const_reg_jump(list, operand_size, comparison, low, selector, target);
        return;
    }

    const int32_t high = high_word(value.signed_value());
    TAsmLabel* no_jump = new_jump_label();
    // A smaller high word settles both orderings, whatever the low words are. If the high words
    // differ otherwise, the test has failed, and only equal ones leave the decision to the low
    // words.
    if (comparison != cmp_eq)
        code_generator->cmp_const_reg_jump(list, sz_32, cmp_less, high, selector_high, target);
    code_generator->cmp_const_reg_jump(list, sz_32, cmp_ne, high, selector_high, no_jump);
    // Low words carry no sign, so they are compared as unsigned even for a signed selector.
    // Otherwise a low word of 0x80000000 would count as less than 0.
    const tcomparison of_low_words = comparison == cmp_eq ? cmp_eq : comparison == cmp_less ? cmp_b : cmp_be;
    code_generator->cmp_const_reg_jump(list, sz_32, of_low_words, low, selector, target);
    code_generator->emit_label(list, no_jump);
}
