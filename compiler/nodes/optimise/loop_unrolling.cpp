// Unrolling a for loop with constant bounds: its body is repeated, with a step of the variable between the copies,
// until it reaches a size budget. When the number of rounds is no multiple of the number of copies, the first round
// enters the new body in its middle, so that the last copy still sees the end value.
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/optimise/optimise.h"
#include "nodes/passes.h"
#include "nodes/temp_nodes.h"
#include "nodes/tree_walk.h"

#include "base/scoped_value.h"
#include "symbols/def.h"

#include <algorithm>

namespace {

constexpr int unroll_budget = 30; // nodes

// In a copy of the body these would bind to the wrong loop or label, or define a label again.
bool has_jumps(NodePtr& body)
{
    return any_node(body, [](const tnode& node) { return node.is(breakn, continuen, goton, labeln, asmn); });
}

// The loop is known to run, so 0 can only mean that the count is too large to be held.
uint64_t count_rounds(const tfornode& loop)
{
    const uint64_t start = ordinal_value(loop.right).value;
    const uint64_t end = ordinal_value(loop.third).value;
    return (loop.loop_flags.has(loop_downto) ? start - end : end - start) + 1;
}

NodePtr step_variable(const tfornode& loop)
{
    // The variable stays within the bounds of the loop.
    scoped_value switches(active_settings.local_switches);
    active_settings.local_switches.remove({ls_range_checks, ls_overflow_checks});
    const tintrinsicnumber step = loop.loop_flags.has(loop_downto) ? in_dec : in_inc;
    return tinlinenode::create(step, false, make_parameters(get_tree_copy(*loop.left)));
}

NodePtr repeat_body(tfornode& loop, uint64_t copies, uint64_t first_round_copies)
{
    BlockBuilder block;
    for (uint64_t remaining = copies; remaining > 0; --remaining) {
        // The loop is entered with the variable one step short of the start value.
        if (remaining == first_round_copies) {
            auto entry = tlabelnode::create(tnothingnode::create(), nullptr);
            loop.entry_label = entry->label;
            block.add(std::move(entry));
        }
        if (remaining < copies)
            block.add(step_variable(loop));
        block.add(get_tree_copy(*loop.fourth));
    }
    return typechecked(block.finish());
}

} // namespace

NodePtr unroll_for_loop(tfornode& loop)
{
    if (active_settings.has(opt_size) || !loop.fourth || has_jumps(loop.fourth))
        return nullptr;
    const uint64_t rounds = count_rounds(loop);
    const uint64_t factor = unroll_budget / count_nodes(loop.fourth);
    if (factor <= 1 || rounds == 0)
        return nullptr;

    if (rounds <= factor) {
        NodePtr body = repeat_body(loop, rounds, 0);
        BlockBuilder block;
        block.assign(std::move(loop.left), std::move(loop.right));
        block.add(std::move(body));
        return block.finish();
    }

    // An entry label has no stored form.
    const uint64_t remainder = rounds % factor;
    if (remainder == 0 || !active_procedure_info->procdef->proc_options.has(po_inline))
        loop.fourth = repeat_body(loop, factor, remainder);
    return nullptr;
}
