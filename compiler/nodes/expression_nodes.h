#pragma once

// Registers the generic classes of conversions, operators, memory access and intrinsics.
void register_expression_nodes();
