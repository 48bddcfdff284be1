// Which registers are live at the same time and so cannot share a CPU register, and which have been merged.
//
// Its size must follow the number of edges and not the square of the number of registers. So the edges between
// imaginary registers sit in a hash table, with a list of neighbours per register for walking. A CPU register
// touches nearly everything and has no list: its edges are one bit at the other end.
//
// Most routines have a few hundred registers, though, and for them a triangle of bits, one for each pair, is smaller
// than the table and answers without hashing or probing. So a graph of up to `matrix_limit` imaginary registers
// keeps its edges there. The trap is spilling, which adds registers to a graph that is already built: the triangle
// is laid out by rows of the higher register, so that it grows at its end, and past the limit its edges move into
// the table.
#pragma once

#include "symbols/registers.h"

#include <bit>
#include <memory_resource>
#include <utility>
#include <vector>

// How many CPU registers a set holds. The release build targets processors that have no instruction for it, where
// std::popcount is a call into the support library; this is asked once for every register of every routine. Each
// step adds neighbouring fields of the step before: pairs of bits, then nibbles, then bytes, which the
// multiplication sums into the top byte.
constexpr int32_t count_cpu_registers(uint32_t registers)
{
    registers -= registers >> 1 & 0x55555555U;
    registers = (registers & 0x33333333U) + (registers >> 2 & 0x33333333U);
    registers = (registers + (registers >> 4)) & 0x0F0F0F0FU;
    return static_cast<int32_t>(registers * 0x01010101U >> 24);
}

class InterferenceGraph {
public:
    // Most registers have a handful of neighbours and a long-lived variable has thousands, so a list starts small
    // and doubles. Its room is cut from the graph's arena and is not handed back when the list moves on: what is left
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
        bool removed = false;         // spilled, and out of the graph for good

        int32_t neighbour_count() const
        {
            return static_cast<int32_t>(neighbours.size()) + count_cpu_registers(cpu_neighbours);
        }
    };

    InterferenceGraph(RegisterNumber first_imaginary, size_t register_count);

    size_t size() const { return nodes.size(); }
    void grow_to(size_t register_count);
    Node& operator[](RegisterNumber number) { return nodes[number]; }
    bool is_cpu_register(RegisterNumber number) const { return number < first_imaginary; }

    // True when the edge is new. Called for each pair of registers that are live together, so the cases that need
    // no list are settled here.
    bool add_edge(RegisterNumber a, RegisterNumber b)
    {
        if (a > b)
            std::swap(a, b);
        if (a == b || is_cpu_register(b))
            return false;
        if (!is_cpu_register(a))
            return add_imaginary_edge(a, b);
        const uint32_t before = nodes[b].cpu_neighbours;
        nodes[b].cpu_neighbours |= 1U << a;
        return nodes[b].cpu_neighbours != before;
    }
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
    bool takes_part(RegisterNumber number) const { return nodes[number].alias == number && !nodes[number].removed; }
    // Takes these registers out for good, and with them all that have been merged into others.
    void remove_from_graph(const std::vector<RegisterNumber>& numbers);
    bool is_removed(RegisterNumber number) const { return nodes[number].removed; }

    const RegisterNumber first_imaginary;

    // A triangle of 1024 rows takes 64 KB, as much as the table takes for about 2,000 registers.
    static constexpr size_t matrix_limit = 1024;

private:
    static constexpr size_t bits_per_word = 64;

    static uint32_t edge_key(RegisterNumber a, RegisterNumber b)
    {
        return a < b ? uint32_t{a} << 16 | b : uint32_t{b} << 16 | a;
    }
    // Row `high` holds a bit for each imaginary register below it.
    size_t matrix_bit(RegisterNumber low, RegisterNumber high) const
    {
        const size_t row = high - first_imaginary;
        return row * (row - 1) / 2 + (low - first_imaginary);
    }
    static size_t matrix_words(size_t imaginary_count)
    {
        return (imaginary_count * (imaginary_count - 1) / 2 + bits_per_word - 1) / bits_per_word;
    }
    // These are for two imaginary registers, `low` below `high`.
    bool add_imaginary_edge(RegisterNumber low, RegisterNumber high)
    {
        if (!insert_edge(low, high))
            return false;
        append_neighbour(nodes[low].neighbours, high);
        append_neighbour(nodes[high].neighbours, low);
        return true;
    }
    bool insert_edge(RegisterNumber low, RegisterNumber high)
    {
        if (!edges_in_matrix)
            return insert_table_edge(low, high);
        const size_t bit = matrix_bit(low, high);
        uint64_t& word = edge_matrix[bit / bits_per_word];
        const uint64_t mask = uint64_t{1} << bit % bits_per_word;
        const bool is_new = (word & mask) == 0;
        word |= mask;
        return is_new;
    }
    bool insert_table_edge(RegisterNumber low, RegisterNumber high);
    bool has_edge(RegisterNumber low, RegisterNumber high) const;
    size_t find_slot(uint32_t key) const;
    void grow_edge_table();
    void move_edges_to_table(size_t matrix_rows, size_t register_count);

    void append_neighbour(NeighbourList& list, RegisterNumber neighbour)
    {
        if (list.count == list.capacity) [[unlikely]]
            grow_list(list);
        list.items[list.count++] = neighbour;
    }
    void grow_list(NeighbourList& list);

    std::pmr::monotonic_buffer_resource list_memory;
    // Room for lists is taken from the arena in pieces of many lists, since nearly every register needs some.
    RegisterNumber* free_room = nullptr;
    RegisterNumber* room_end = nullptr;
    std::vector<Node> nodes;
    bool edges_in_matrix = true;
    std::vector<uint64_t> edge_matrix;
    std::vector<uint32_t> edge_table; // open addressing; no edge has the key 0
    size_t edge_count = 0;            // in the table
};
