// Inline expansion, which the first pass of a call tries before anything else.
#pragma once

#include "nodes/call/call_node.h"

// Sets or clears cnf_inline.
void check_inline(tcallnode& call);

// The first-passed replacement of a call whose hidden parameters have their values. Takes the call's children.
NodePtr expand_inline(tcallnode& call);
