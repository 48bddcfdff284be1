// The optional transformations of a routine's tree.
#pragma once

#include "nodes/node.h"

class tfornode;
class tprocdef;

// Turns "result := self-call" at the end of the body into stores to the parameters and a jump to the start.
// Runs after the first pass.
void do_tail_recursion(NodePtr& body, tprocdef& routine);

// Evaluates what occurs twice in one expression only once. Runs after the first pass.
void eliminate_common_subexpressions(NodePtr& tree);

// Repeats the short body of a loop with constant bounds. Returns a replacement if no loop is left.
NodePtr unroll_for_loop(tfornode& loop);
