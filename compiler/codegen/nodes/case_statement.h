// The case statement: a dispatch to one of the blocks, by a chain of tests or through a table.
#pragma once

#include "codegen/operation.h"
#include "nodes/set_nodes.h"

class tcgcasenode : public tcasenode {
public:
    void generate_code() override;

protected:
    // Up to `max_linear_count` labels are always tested one by one; a table must span less than `max_distance`.
    virtual void optimize_case_values(int64_t& /*max_linear_count*/, int64_t& /*max_distance*/) {}
    virtual bool has_jump_table() const { return false; }

    // Each of these ends by jumping to a block or to else_label, and may change the selector's register.
    virtual void generate_jump_table(int32_t min, int32_t max);
    // Subtracts the step from each label to the next, which keeps the constants small.
    virtual void generate_linear_list();
    void generate_compare_list();

    TAsmLabel* get_case_block_label(uint32_t block) const;

    // Valid during the dispatch.
    bool with_sign = false;
    tvaluesize operand_size = sz_none;
    tcomparison cmp_greater = cmp_a;
    tcomparison cmp_less = cmp_b;
    tcomparison cmp_less_equal = cmp_be;
    tregcode selector = reg_none;
    tregcode selector_high = reg_none;
    TAsmLabel* else_label = nullptr;
    bool jump_table_needs_no_range_check = false; // the labels reach both ends of the selector's type

private:
    void load_selector();
    void generate_dispatch();
    bool prefers_jump_table();
    void generate_blocks();
    void jump_if_selector(tcomparison comparison, const tconstint& value, TAsmLabel* target);
};
