// One pass of graph colouring by iterated register coalescing (George and Appel).
#pragma once

#include "codegen/regalloc/register_move.h"

#include <span>
#include <vector>

class InterferenceGraph;

struct Colouring {
    std::vector<RegisterNumber> colours; // by register number; complete when nothing is spilled
    std::vector<RegisterNumber> spilled;
};

// Gives every register of the graph one of the colours, trying them in the given order, and merges the ends of as
// many moves as it safely can. The merges are recorded in the graph. `weights` is indexed by register number.
Colouring colour_graph(InterferenceGraph& graph, std::span<const RegisterNumber> colour_order,
                       std::span<const RegisterMove> moves, std::span<const int32_t> weights);
