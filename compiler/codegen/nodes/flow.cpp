// Loops, conditionals and jumps.
#include "base/messages.h"
#include "codegen/code_generator.h"
#include "codegen/code_generator64.h"
#include "codegen/flow_control.h"
#include "codegen/location_utils.h"
#include "codegen/node_codegen.h"
#include "codegen/nodes/registration.h"
#include "codegen/register_variables.h"
#include "codegen/temps.h"
#include "codegen/value_copy.h"
#include "nodes/flow_nodes.h"
#include "symbols/def_utils.h"
#include "symbols/procinfo.h"
#include "symbols/symbol.h"

#include <algorithm>

TAsmLabel* get_label_node_asm_label(LabelRecord& label)
{
    if (!label.asm_label)
        label.asm_label = new_jump_label();
    return label.asm_label;
}

void align_jump_target(int32_t alignment)
{
    if (alignment > 1)
        code_list().concat(create_align(alignment));
}

void leave_branch(TAsmLabel* end)
{
    const tfileposition* last_position = code_list().get_last_line_info();
    scoped_value position(active_file_position, last_position ? *last_position : active_file_position);
    code_generator->jump_always(code_list(), end);
}

namespace {

constexpr int32_t loop_weight = 8;
constexpr int32_t max_weight = INT32_MAX / 2;

// The labels and the flow state of a loop.
class Loop {
public:
    TAsmLabel* const head = new_jump_label();
    TAsmLabel* const continue_label = new_jump_label();
    TAsmLabel* const break_label = new_jump_label();
    LoopRegisters registers;

    void emit_head() const
    {
        if (!active_settings.has(opt_size))
            align_jump_target(active_settings.alignment.loop_align);
        code_generator->emit_label(code_list(), head);
    }

    // Followed by the continue label.
    void emit_body(const NodePtr& body) const
    {
        if (body) {
            scoped_value on_continue(active_procedure_info->continue_label, continue_label);
            scoped_value on_break(active_procedure_info->break_label, break_label);
            int32_t& weight = code_generator->execution_weight;
            scoped_value heavier(weight, std::min(weight, max_weight / loop_weight) * loop_weight);
            generate_node_code(body);
        }
        code_generator->emit_label(code_list(), continue_label);
    }

    void emit_end()
    {
        code_generator->emit_label(code_list(), break_label);
        registers.sync(code_list());
    }

private:
    ConditionalCode repeated{{fc_break, fc_continue}};
};

class tcgwhilerepeatnode : public twhilerepeatnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        Loop loop;
        loop.registers.collect(left);
        loop.registers.collect(right);
        loop.registers.sync(code_list());

        if (loop_flags.has(loop_test_first))
            code_generator->jump_always(code_list(), loop.continue_label);
        loop.emit_head();
        loop.emit_body(right);
        if (loop_flags.has(loop_negated))
            generate_condition(left, loop.break_label, loop.head);
        else
            generate_condition(left, loop.head, loop.break_label);
        loop.emit_end();
    }
};

// The variable starts one step early and is stepped at the head of the loop. The test at the bottom then sees the
// value that the body has just used, so the loop ends properly even on the last value of the type.
class tcgfornode : public tfornode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        location.loc = LOC_VOID;
        Loop loop;
        if (!start_counting(list))
            return;
        loop.registers.collect(left);
        loop.registers.collect(fourth);
        loop.registers.sync(list);

        const bool down = loop_flags.has(loop_downto);
        const bool is_signed = is_signed_def(left->result_def);
        const tcomparison below = is_signed ? cmp_lt : cmp_b;
        const tcomparison short_of_limit = down ? swapped_comparison(below) : below;
        if (third->location.loc != LOC_CONST || loop_flags.has(loop_test_first))
            jump_if_counter(list, swapped_comparison(short_of_limit), loop.break_label);

        code_generator->op_const_location(list, down ? op_add : op_sub, 1, counter);
        if (entry_label)
            code_generator->jump_always(list, get_label_node_asm_label(*entry_label));
        loop.emit_head();
        code_generator->op_const_location(list, down ? op_sub : op_add, 1, counter);
        loop.emit_body(fourth);
        jump_if_counter(list, short_of_limit, loop.head);
        loop.emit_end();
    }

    // The limit is taken once, before the variable is set.
    bool start_counting(TAsmList& list)
    {
        generate_value(third);
        if (codegen_error_flag)
            return false;
        if (third->location.loc != LOC_CONST)
            force_location_into_register(list, third->location, sz_32, register_writable);

        scoped_value heavier(code_generator->execution_weight, code_generator->execution_weight + loop_weight);
        generate_node_code(left);
        generate_value(right);
        if (codegen_error_flag)
            return false;
        counter = left->location;
        if (!in_memory(counter) && !in_register(counter) && !in_bit_field(counter))
            report_internal_error(200501311);
        move_value(list, left->result_def, right->location, counter);
        temp_manager->free_location_temp(list, right->location);

        // The only counter of 64 bits is a QWordBool, whose high word stays 0.
        if (needs_register_pair(counter.size)) {
            counter.size = sz_32;
            counter.reference = tcg64::low_half(counter.reference);
        }
        return true;
    }

    void jump_if_counter(TAsmList& list, tcomparison comparison, TAsmLabel* target) const
    {
        const tregcode value =
            in_register(counter) ? counter.reg : code_generator->location_in_new_reg(list, counter.size, counter);
        code_generator->cmp_location_reg_jump(list, counter.size, comparison, third->location, value, target);
    }

    tvaluelocation counter;
};

class tcgifnode : public tifnode {
    void generate_code() override
    {
        TAsmList& list = code_list();
        location.loc = LOC_VOID;
        ConditionalCode branches;
        TAsmLabel* then_label = new_jump_label();
        TAsmLabel* else_label = new_jump_label();
        generate_condition(left, then_label, else_label);

        scoped_value lighter(code_generator->execution_weight, std::max(code_generator->execution_weight / 2, 1));
        TAsmLabel* end_label = right ? nullptr : then_label;
        if (right) {
            code_generator->emit_label(list, then_label);
            generate_node_code(right);
            if (third) {
                end_label = new_jump_label();
                leave_branch(end_label);
            }
        }
        code_generator->emit_label(list, else_label);
        if (third)
            generate_node_code(third);
        if (end_label)
            code_generator->emit_label(list, end_label);
    }
};

class tcgexitnode : public texitnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        flow_control_flags.add(fc_exit);
        active_procedure_info->exit_generated = true;
        if (left)
            generate_node_code(left);
        code_generator->jump_always(code_list(), active_procedure_info->exit_label);
    }
};

void jump_in_loop(FlowControl kind, TAsmLabel* target, msg outside_loop)
{
    flow_control_flags.add(kind);
    if (target)
        code_generator->jump_always(code_list(), target);
    else
        emit_codegen_message(outside_loop);
}

class tcgbreaknode : public tbreaknode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        jump_in_loop(fc_break, active_procedure_info->break_label, msg::break_not_allowed);
    }
};

class tcgcontinuenode : public tcontinuenode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        jump_in_loop(fc_continue, active_procedure_info->continue_label, msg::continue_not_allowed);
    }
};

class tcggotonode : public tgotonode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        flow_control_flags.add(fc_goto);
        code_generator->jump_always(code_list(), get_label_node_asm_label(*label));
    }
};

class tcglabelnode : public tlabelnode {
    void generate_code() override
    {
        location.loc = LOC_VOID;
        flow_control_flags.add(fc_goto);
        code_generator->emit_label(code_list(), get_label_node_asm_label(*label));
        if (label_symbol && label_symbol->jump_label)
            code_generator->emit_label(code_list(), label_symbol->jump_label);
        if (left)
            generate_node_code(left);
    }
};

} // namespace

void register_flow_nodes()
{
    register_node_class<twhilerepeatnode, tcgwhilerepeatnode>();
    register_node_class<tfornode, tcgfornode>();
    register_node_class<tifnode, tcgifnode>();
    register_node_class<texitnode, tcgexitnode>();
    register_node_class<tbreaknode, tcgbreaknode>();
    register_node_class<tcontinuenode, tcgcontinuenode>();
    register_node_class<tgotonode, tcggotonode>();
    register_node_class<tlabelnode, tcglabelnode>();
}
