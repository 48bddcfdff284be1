// The tree walker and the small services built directly on it.
#include "nodes/tree_walk.h"

#include "base/messages.h"
#include "nodes/basic_nodes.h"
#include "nodes/call/call_node.h"
#include "nodes/convert/is_as.h"
#include "nodes/flow_nodes.h"
#include "nodes/passes.h"
#include "nodes/set_nodes.h"

#include <vector>

namespace {

// Recurses into the side children but loops along the slot that walk_children returns, so a long
// chain does not deepen the recursion. Slots are handed on instead of nodes, so a replacement
// lands in its parent at once. The services below build on this walk: the kind checks and the
// count only look, while simplify_tree repeats a folding walk as long as a pass reports a change.
class TreeWalker {
public:
    TreeWalker(WalkMode mode, NodeVisitor visitor) : mode(mode), visitor(visitor) {}

    bool changed = false;

    void walk(NodePtr& slot)
    {
        if (mode == walk_node_first)
            walk_from_root(slot);
        else
            walk_from_leaves(slot);
    }

private:
    // True if the children are still wanted.
    bool visit(NodePtr& slot)
    {
        const twalkresult result = visitor(slot);
        changed = changed || result == walk_changed || result == walk_changed_skip;
        return result == walk_continue || result == walk_changed;
    }

    void walk_from_root(NodePtr& root)
    {
        NodePtr* slot = &root;
        // The slot is read again after the visit, so the walk enters the children of a
        // replacement. A visitor that empties the slot must therefore ask for a skip.
        while (slot && *slot && visit(*slot))
            slot = walk_children(**slot);
    }

    void walk_from_leaves(NodePtr& root)
    {
        // Nested walks share the stack, and each pops only what lies above its own mark. A right
        // chain A, B, C is pushed in that order, with the left sides walked on the way, and then
        // visited as C, B, A.
        const size_t outer = pending.size();
        for (NodePtr* slot = &root; slot && *slot; slot = walk_children(**slot))
            pending.push_back(slot);
        while (pending.size() > outer) {
            NodePtr* const slot = pending.back();
            pending.pop_back();
            // A skip has no effect here, as the children are already done.
            visit(*slot);
        }
    }

    // Walks all children but right, whose slot it returns: that is where the long chains run.
    NodePtr* walk_children(tnode& node)
    {
        switch (node.kind) {
        case calln:
            walk(as<tcallnode>(node).init_block);
            walk(as<tcallnode>(node).method_pointer);
            walk(as<tcallnode>(node).cleanup_block);
            break;
        case ifn:
        case whilerepeatn:
        case forn:
        case tryexceptn:
        case tryfinallyn:
            walk(as<tloopnode>(node).third);
            walk(as<tloopnode>(node).fourth);
            break;
        case casen:
            for (CaseBlock& block : as<tcasenode>(node).blocks)
                walk(block.statement);
            walk(as<tcasenode>(node).else_block);
            break;
        case raisen: walk(as<traisenode>(node).third); break;
        case asn:
            // With a call present, left and right are not visited.
            if (NodePtr& call = as<tasnode>(node).call)
                return &call;
            break;
        default: break;
        }
        if (node.arity >= 1)
            walk(as<tunarynode>(node).left);
        return node.arity >= 2 ? &as<tbinarynode>(node).right : nullptr;
    }

    const WalkMode mode;
    const NodeVisitor visitor;
    std::vector<NodePtr*> pending; // nodes that wait for their children to be walked
};

twalkresult fold_in_place(NodePtr& node)
{
    NodePtr simpler = node->fold_to_simpler();
    if (!simpler)
        return walk_continue;
    node = std::move(simpler);
    // The links of a list are passed by their block.
    if (node->kind != statementn)
        typecheck_node(node);
    return walk_changed;
}

} // namespace

bool walk_node_tree(WalkMode mode, NodePtr& tree, NodeVisitor visitor)
{
    TreeWalker walker(mode, visitor);
    walker.walk(tree);
    return walker.changed;
}

bool has_only_node_kinds(NodePtr& tree, const NodeKindSet& allowed)
{
    // A missing tree passes, since no node is visited.
    return !any_node(tree, [&](const tnode& node) { return !allowed.has(node.kind); });
}

void check_node_kinds(NodePtr& tree, const NodeKindSet& allowed)
{
    if (!has_only_node_kinds(tree, allowed))
        report_internal_error(200610141);
}

int count_nodes(NodePtr& tree)
{
    int count = 0;
    foreach_node(tree, [&](NodePtr&) { ++count; });
    return count;
}

void simplify_tree(NodePtr& tree)
{
    const auto fold = [](NodePtr& node) { return fold_in_place(node); };
    // A replacement is offered for folding again only in the next pass, so the loop ends after a
    // pass in which fold_to_simpler returned nothing for every node.
    while (walk_node_tree(walk_children_first, tree, fold)) {
    }
}
