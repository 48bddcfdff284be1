// The two semantic passes. The type check gives a node its result type as soon as the parser has built it; the
// first pass lowers what the code generator cannot emit and says where each value will live.
//
// The drivers make the node's position and switches current while it is passed, install its replacement, and
// record errors: a failing node gets na_error, and the error type if it has no other. Having a result type means
// "type-checked", so passing a subtree twice is harmless.
#pragma once

#include "base/messages.h"
#include "nodes/node.h"
#include "symbols/procinfo.h"

void typecheck_node(NodePtr& node);
void first_pass_node(NodePtr& node);

// These clear codegen_error_flag first and return it. Inline, as the parser checks every factor and expression so.
inline bool typecheck_node_has_error(NodePtr& node)
{
    codegen_error_flag = false;
    typecheck_node(node);
    return codegen_error_flag;
}
inline bool first_pass_node_has_error(NodePtr& node)
{
    codegen_error_flag = false;
    first_pass_node(node);
    return codegen_error_flag;
}

// For a node that is not in a slot yet.
inline NodePtr typechecked(NodePtr node)
{
    typecheck_node(node);
    return node;
}

// For children that may be missing.
template <class... Slots>
void typecheck_present(Slots&... slots)
{
    ((slots ? typecheck_node(slots) : void()), ...);
}
template <class... Slots>
void first_pass_present(Slots&... slots)
{
    ((slots ? first_pass_node(slots) : void()), ...);
}

// Constant expressions are also passed in declarations, where there may be no routine.
inline void add_routine_flag(RoutineFlag flag)
{
    if (active_procedure_info)
        active_procedure_info->flags.add(flag);
}
