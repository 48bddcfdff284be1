// What the code generated so far does to the flow of control, and guards for the labels that jumps aim at.
#pragma once

#include "base/enum_set.h"
#include "base/scoped_value.h"

class TAsmLabel;
struct LabelRecord;

enum FlowControl : uint8_t {
    fc_exit,
    fc_break,
    fc_continue,
    fc_conditional, // the code in hand may be skipped or repeated
    fc_goto,        // a goto or a label
};
using FlowControlSet = enum_set<FlowControl>;

// Emptied before each routine.
inline FlowControlSet flow_control_flags;

// True while every run of the routine passes the code in hand exactly once, which allows a variable to move to
// another register or frame slot.
bool in_straight_line_code();

// Encloses code that may be skipped or repeated. What that code adds to the flags stays, except for `own`: the
// jumps that do not leave the construct.
class [[nodiscard]] ConditionalCode {
public:
    explicit ConditionalCode(FlowControlSet own = {}) : outer(flow_control_flags), own(own)
    {
        flow_control_flags.add(fc_conditional);
    }
    ConditionalCode(const ConditionalCode&) = delete;
    ConditionalCode& operator=(const ConditionalCode&) = delete;
    ~ConditionalCode() { flow_control_flags = outer | (flow_control_flags - own - FlowControlSet{fc_conditional}); }

private:
    FlowControlSet outer;
    FlowControlSet own;
};

// Sets the routine's true and false labels for a while; by default to new ones.
class [[nodiscard]] BooleanLabels {
public:
    BooleanLabels();
    BooleanLabels(TAsmLabel* true_label, TAsmLabel* false_label);

private:
    scoped_value<TAsmLabel*> on_true;
    scoped_value<TAsmLabel*> on_false;
};

// The assembler label of a goto label, made on first request.
TAsmLabel* get_label_node_asm_label(LabelRecord& label);

// Aligns the place that a jump is about to aim at.
void align_jump_target(int32_t alignment);
// Jumps over the branches that follow, as part of the last statement of the branch that has just ended.
void leave_branch(TAsmLabel* end);
