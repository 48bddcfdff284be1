// Visiting every node of a tree. The visitor gets the slot, so it may replace the node.
//
// Extra children come before left and right: a call's blocks and method pointer, third and fourth, case branches. A
// call's result destination is not visited.
#pragma once

#include "nodes/node.h"

enum twalkresult : uint8_t {
    walk_continue,    // go on into the children
    walk_skip,        // leave the children out
    walk_changed,     // report a change and go on
    walk_changed_skip // report a change and leave the children out
};

enum WalkMode : uint8_t { walk_children_first, walk_node_first };

// Borrows a callable that takes a NodePtr& and returns a twalkresult, or nothing for walk_continue.
class NodeVisitor {
public:
    template <class Callable>
    NodeVisitor(const Callable& callable) : object(&callable), invoke(&call<Callable>)
    {
    }
    twalkresult operator()(NodePtr& slot) const { return invoke(object, slot); }

private:
    template <class Callable>
    static twalkresult call(const void* object, NodePtr& slot)
    {
        const auto& callable = *static_cast<const Callable*>(object);
        if constexpr (std::is_void_v<decltype(callable(slot))>) {
            callable(slot);
            return walk_continue;
        } else {
            return callable(slot);
        }
    }

    const void* object;
    twalkresult (*invoke)(const void*, NodePtr&);
};

// True if the visitor reported a change. A missing tree is not visited.
bool walk_node_tree(WalkMode mode, NodePtr& tree, NodeVisitor visitor);

inline bool foreach_node(NodePtr& tree, NodeVisitor visitor)
{
    return walk_node_tree(walk_node_first, tree, visitor);
}

// Whether `test`, which takes a tnode&, holds for any node of the tree.
template <class Test>
bool any_node(NodePtr& tree, Test test)
{
    bool found = false;
    foreach_node(tree, [&](NodePtr& node) {
        found = found || test(*node);
        return found ? walk_skip : walk_continue;
    });
    return found;
}

using NodeKindSet = enum_set<tnodekind, 128>;

bool has_only_node_kinds(NodePtr& tree, const NodeKindSet& allowed);
void check_node_kinds(NodePtr& tree, const NodeKindSet& allowed); // an internal error unless it has
int count_nodes(NodePtr& tree);

// Folds from the leaves up until nothing changes.
void simplify_tree(NodePtr& tree);
