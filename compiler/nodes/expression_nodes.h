// Everything that expression trees are built from. Lowering and parsing draw on most node classes at once, so their
// source files include this header and not a dozen of the others.
#pragma once

#include "base/messages.h"
#include "nodes/array_constructor.h"
#include "nodes/call/call_node.h"
#include "nodes/constant_nodes.h"
#include "nodes/convert/conversion.h"
#include "nodes/convert/is_as.h"
#include "nodes/intrinsics/intrinsic.h"
#include "nodes/load_nodes.h"
#include "nodes/memory/memory.h"
#include "nodes/node_utils.h"
#include "nodes/operators/add.h"
#include "nodes/operators/arithmetic.h"
#include "nodes/passes.h"
#include "nodes/set_nodes.h"
#include "nodes/temp_nodes.h"
#include "nodes/variable_access.h"
#include "symbols/def_utils.h"

// Registers the generic classes of conversions, operators, memory access and intrinsics.
void register_expression_nodes();
