// Live-variable analysis on the statement structure.
//
// Every statement is first linked to the one that runs after it. Liveness then flows backwards along those links
// until nothing changes. Expressions are not looked into beyond which variables they read and write, a loop that
// tests at its end is passed over, and a loop's own stores do not end a life: the result errs towards "live".
#include "nodes/optimise/data_flow.h"

#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "nodes/flow_nodes.h"
#include "nodes/load_nodes.h"
#include "nodes/node_utils.h"
#include "nodes/passes.h"
#include "nodes/set_nodes.h"
#include "nodes/tree_walk.h"
#include "symbols/def.h"
#include "symbols/def_utils.h"

#include <algorithm>
#include <unordered_map>

// Number 70 goes to bit 6 of word 1. The vector only grows, and only as far as its highest number
// needs, so an empty set has no words and two sets may differ in length.
void DataFlowSet::include(size_t number)
{
    words.resize(std::max(words.size(), number / 64 + 1));
    words[number / 64] |= uint64_t{1} << (number % 64);
}

bool DataFlowSet::contains(size_t number) const
{
    // A number past the last word is simply not in the set.
    return number / 64 < words.size() && (words[number / 64] >> (number % 64) & 1) != 0;
}

// The result tells whether members were gained, not whether the vector got longer: adding {2, 3}
// to {1, 2} gives true once and false from then on. The loop in run() relies on this to stop.
bool DataFlowSet::add(const DataFlowSet& other)
{
    words.resize(std::max(words.size(), other.words.size()));
    bool grew = false;
    for (size_t i = 0; i < other.words.size(); ++i) {
        grew = grew || (other.words[i] & ~words[i]) != 0;
        words[i] |= other.words[i];
    }
    return grew;
}

void DataFlowSet::remove(const DataFlowSet& other)
{
    // Words that only one of the sets has need no work: there is either nothing to remove or
    // nothing to remove it from.
    for (size_t i = 0; i < std::min(words.size(), other.words.size()); ++i)
        words[i] &= ~other.words[i];
}

namespace {

// Holds slots and raw node pointers, so the tree must not change during a run. A variable's number
// is its index in `variables`, which belongs to the caller.
class LivenessAnalysis {
public:
    explicit LivenessAnalysis(std::vector<const tloadnode*>& variables) : variables(variables) {}

    void run(NodePtr& tree, NodePtr& result_read)
    {
        link(tree, nullptr);
        // This must come before the accesses of the statements are collected, since every exit
        // statement copies at_exit.use.
        collect(at_exit, result_read);
        // In source order, so that a variable is named by its first read, which is where its warning points.
        for (NodePtr* statement : statements)
            collect_accesses(*statement);
        std::reverse(statements.begin(), statements.end());
        // The sets only gain members and the number of variables is fixed by now, so this ends.
        // Code without loops or backward jumps settles in the first round. A loop may need more,
        // as its body is visited before the loop node that it leads back to.
        do {
            changed = false;
            for (NodePtr* statement : statements)
                update_life(**statement);
        } while (changed);
    }

private:
    // Both are null outside a loop. Inside one, break leads to what follows the loop and continue
    // leads back to the loop node.
    struct LoopTargets {
        tnode* on_break = nullptr;
        tnode* on_continue = nullptr;
    };

    void link(NodePtr& slot, tnode* successor)
    {
        if (!slot)
            return;
        if (slot->kind == statementn) {
            link_list(slot, successor);
            return;
        }
        // Entered before its children, so that after the reversal in run() a node is updated later
        // than its branches or body.
        statements.push_back(&slot);
        slot->get_optimizer_info().successor = link_children(*slot, successor);
    }

    // Links `a; b` as first statement node, a, second statement node, b, successor. An empty
    // statement node leads straight to the next one.
    void link_list(NodePtr& first, tnode* successor)
    {
        for (NodePtr* slot = &first; *slot; slot = &as<tstatementnode>(*slot)->right) {
            auto* statement = as<tstatementnode>(*slot);
            tnode* const next = statement->right ? statement->right.get() : successor;
            statements.push_back(slot);
            statement->get_optimizer_info().successor = statement->left ? statement->left.get() : next;
            link(statement->left, next);
        }
    }

    // Returns where control goes from the node itself.
    tnode* link_children(tnode& node, tnode* successor)
    {
        switch (node.kind) {
        case blockn:
        case labeln: {
            NodePtr& content = as<tunarynode>(node).left;
            link(content, successor);
            return content ? content.get() : successor;
        }
        case ifn:
            // Both branches go on behind the whole statement. That control can enter either of
            // them is left to update_life, as a node has room for one successor only.
            link(as<tifnode>(node).right, successor);
            link(as<tifnode>(node).third, successor);
            return successor;
        case casen:
            link(as<tcasenode>(node).else_block, successor);
            for (CaseBlock& block : as<tcasenode>(node).blocks)
                link(block.statement, successor);
            return successor;
        case whilerepeatn:
        case forn: {
            // The body leads back to the loop node. The outer targets are restored afterwards, so
            // that a break behind an inner loop leaves the outer one.
            const LoopTargets outer = std::exchange(loop, {successor, &node});
            link(loop_body(node), &node);
            loop = outer;
            return successor;
        }
        case breakn: return loop.on_break;
        case continuen: return loop.on_continue;
        case goton: return as<tgotonode>(node).label->node;
        case exitn:
        case raisen: return nullptr;
        // A tree with a node of one of these kinds cannot be analysed.
        case withn:
        case tryexceptn:
        case tryfinallyn:
        case onn: report_internal_error(2007050501);
        default: return successor;
        }
    }

    static NodePtr& loop_body(tnode& node)
    {
        return node.kind == forn ? as<tloopnode>(node).fourth : as<tloopnode>(node).right;
    }

    // For any other loop only what is live behind it counts: neither its condition nor its body
    // adds to the life of the loop node.
    static bool is_analysed_loop(const tnode& node)
    {
        return node.kind == forn || as<tloopnode>(node).loop_flags.has(loop_test_first);
    }

    void collect(tnodeoptinfo& info, NodePtr& expression)
    {
        foreach_node(expression, [&](NodePtr& node) {
            if (node->kind != loadn)
                return;
            const auto* load = as<tloadnode>(node);
            // A new variable gets the next free index, a known one keeps its number. A load that
            // writes represents its variable only until a read turns up.
            const auto [entry, is_new] = numbers.try_emplace(load->symbol, variables.size());
            if (is_new)
                variables.push_back(load);
            else if (variables[entry->second]->flags.has(na_write_target) && !load->flags.has(na_write_target))
                variables[entry->second] = load;
            (load->flags.has(na_write_target) ? info.def : info.use).include(entry->second);
        });
    }

    // Collects only what the node itself evaluates. Branches and bodies are statements of their
    // own; including them would credit a condition with reads and stores that may never happen.
    void collect_accesses(NodePtr& node)
    {
        tnodeoptinfo& info = node->get_optimizer_info();
        switch (node->kind) {
        case assignn:
        case calln:
        case raisen: collect(info, node); break;
        case ifn:
        case casen: collect(info, as<tunarynode>(node)->left); break;
        case whilerepeatn:
            if (is_analysed_loop(*node))
                collect(info, as<tloopnode>(node)->left);
            break;
        case forn:
            collect(info, as<tloopnode>(node)->left);
            collect(info, as<tloopnode>(node)->right);
            collect(info, as<tloopnode>(node)->third);
            break;
        case exitn: info.use = at_exit.use; break;
        default: break;
        }
    }

    void update_life(tnode& node)
    {
        tnodeoptinfo& info = node.get_optimizer_info();
        // The merge stands before the ||, since a `changed` that is already true would otherwise
        // skip it.
        const auto flow_from = [&](tnode* other) {
            if (other)
                changed = info.life.add(other->get_optimizer_info().life) || changed;
        };

        changed = info.life.add(info.use) || changed;
        switch (node.kind) {
        case ifn: {
            // Without an else branch control may go straight on, so the successor counts. With
            // one, what is live behind the statement arrives through the branches, which were
            // linked to the same successor.
            const auto& branch = as<tifnode>(node);
            flow_from(branch.right.get());
            flow_from(branch.third ? branch.third.get() : info.successor);
            break;
        }
        case casen: {
            const auto& choice = as<tcasenode>(node);
            for (const CaseBlock& block : choice.blocks)
                flow_from(block.statement.get());
            flow_from(choice.else_block ? choice.else_block.get() : info.successor);
            break;
        }
        case whilerepeatn:
        case forn:
            // The loop may run no rounds, so what is live behind it is live before it too,
            // whatever its body writes.
            flow_from(info.successor);
            if (is_analysed_loop(node))
                flow_from(loop_body(node).get());
            break;
        default:
            if (info.successor) {
                // A copy, since the successor's own set must stay whole. For `x := x + y` with x
                // live afterwards, x is taken out here as written, but it stays live through
                // info.use, which was added above. Where there is no successor, as after a raise,
                // only the node's own reads remain.
                DataFlowSet survivors = info.successor->get_optimizer_info().life;
                survivors.remove(info.def);
                changed = info.life.add(survivors) || changed;
            }
        }
    }

    std::vector<const tloadnode*>& variables;
    std::unordered_map<const tsym*, size_t> numbers;
    std::vector<NodePtr*> statements; // last first, the direction in which liveness flows
    tnodeoptinfo at_exit;
    LoopTargets loop;
    bool changed = false;
};

} // namespace

void TDFABuilder::create_dfa_info(NodePtr& tree)
{
    const tprocdef& routine = *active_procedure_info->procdef;
    // The load is kept in a member because node_map may point into it.
    if (!is_void_def(routine.result_def) && routine.proc_kind != pk_constructor)
        result_node = make_result_load_node();
    LivenessAnalysis(node_map).run(tree, result_node);
}

// `tree` must be the root that create_dfa_info was given. The loads come out in the order of their
// numbers.
std::vector<const tloadnode*> TDFABuilder::live_at_entry(tnode& tree) const
{
    std::vector<const tloadnode*> live;
    for (size_t number = 0; number < node_map.size(); ++number)
        if (tree.get_optimizer_info().life.contains(number))
            live.push_back(node_map[number]);
    return live;
}
