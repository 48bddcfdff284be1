// Which registers are live at the same time and so cannot share a CPU register, and which have been merged.
//
// Its size must follow the number of edges and not the square of the number of registers. So the edges between
// imaginary registers sit in a hash table, with a list of neighbours per register for walking. A CPU register
// touches nearly everything and has no list: its edges are one bit at the other end.
#pragma once

#include "symbols/registers.h"

#include <bit>
#include <memory_resource>
#include <utility>
#include <vector>

class InterferenceGraph {
public:
    // Most registers have a handful of neighbours and a long-lived variable has thousands, so a list starts small
    // and doubles. Its room comes from the graph's arena and is not handed back when the list moves on: what is left
    // behind is less than what the list holds. A general vector costs several times as much per edge here.
    class NeighbourList {
    public:
        RegisterNumber* begin() const { return items; }
        RegisterNumber* end() const { return items + count; }
        RegisterNumber* data() const { return items; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        RegisterNumber& operator[](size_t index) const { return items[index]; }
        void clear() { count = 0; }

    private:
        friend class InterferenceGraph;
        RegisterNumber* items = nullptr;
        uint32_t count = 0;
        uint32_t capacity = 0;
    };

    struct Node {
        NeighbourList neighbours; // the imaginary ones
        uint32_t cpu_neighbours = 0;
        mutable RegisterNumber alias; // what it was merged into, or itself; get_alias shortens the chains

        int32_t neighbour_count() const
        {
            return static_cast<int32_t>(neighbours.size()) + std::popcount(cpu_neighbours);
        }
    };

    InterferenceGraph(RegisterNumber first_imaginary, size_t register_count);

    size_t size() const { return nodes.size(); }
    void grow_to(size_t register_count);
    Node& operator[](RegisterNumber number) { return nodes[number]; }
    bool is_cpu_register(RegisterNumber number) const { return number < first_imaginary; }

    // True when the edge is new.
    bool add_edge(RegisterNumber a, RegisterNumber b);
    bool interferes(RegisterNumber a, RegisterNumber b) const;

    // Merging a register into one that others were merged into before makes chains as long as the routine, so
    // every register on the way is pointed at the end of it.
    RegisterNumber get_alias(RegisterNumber number) const
    {
        RegisterNumber end = number;
        while (nodes[end].alias != end)
            end = nodes[end].alias;
        while (nodes[number].alias != end)
            number = std::exchange(nodes[number].alias, end);
        return end;
    }

    // True for an imaginary register that has been neither merged into another nor removed.
    bool takes_part(RegisterNumber number) const { return nodes[number].alias == number && !removed[number]; }
    // Takes these registers out for good, and with them all that have been merged into others.
    void remove_from_graph(const std::vector<RegisterNumber>& numbers);
    bool is_removed(RegisterNumber number) const { return removed[number]; }

    const RegisterNumber first_imaginary;

private:
    static uint32_t edge_key(RegisterNumber a, RegisterNumber b)
    {
        return a < b ? uint32_t{a} << 16 | b : uint32_t{b} << 16 | a;
    }
    size_t find_slot(uint32_t key) const;
    void grow_edge_table();
    void append_neighbour(NeighbourList& list, RegisterNumber neighbour);

    std::pmr::monotonic_buffer_resource list_memory;
    std::vector<Node> nodes;
    std::vector<bool> removed;
    std::vector<uint32_t> edge_table; // open addressing; no edge has the key 0
    size_t edge_count = 0;
};
