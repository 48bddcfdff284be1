/*
 * Keeps the interference edges of a graph in two forms at once: a store that answers whether two
 * registers interfere and turns away duplicates, and neighbour lists for walking. The store begins
 * as a bit triangle and, once growth passes the limit, becomes a hash table for good. Removing
 * registers trims only the lists, so afterwards the store still answers for pairs that no list
 * holds.
 */
#include "codegen/regalloc/interference_graph.h"

#include <algorithm>
#include <cassert>

InterferenceGraph::InterferenceGraph(RegisterNumber first_imaginary, size_t register_count)
    : first_imaginary(first_imaginary)
{
    // Edges to CPU registers are bits of a 32-bit word, so a CPU register numbered 32 or above
    // would have no bit.
    assert(first_imaginary <= 32);
    nodes.reserve(register_count);
    grow_to(register_count);
}

void InterferenceGraph::grow_to(size_t register_count)
{
    if (register_count <= nodes.size())
        return;
    // Taken before the nodes grow, because the old triangle has only this many rows to read back.
    const size_t matrix_rows = nodes.size() > first_imaginary ? nodes.size() - first_imaginary : 0;
    const size_t first_new = nodes.size();
    nodes.resize(register_count);
    for (size_t number = first_new; number < register_count; ++number)
        nodes[number].alias = static_cast<RegisterNumber>(number);

    const size_t imaginary_count = register_count > first_imaginary ? register_count - first_imaginary : 0;
    // Rows already filled keep their bit positions: three imaginary registers use bits 0 to 2, and
    // a fourth adds bits 3 to 5.
    if (edges_in_matrix && imaginary_count <= matrix_limit)
        edge_matrix.resize(matrix_words(imaginary_count));
    else if (edges_in_matrix)
        move_edges_to_table(matrix_rows, register_count);
}

// The table grows as it fills, so it starts from the room that a fresh graph of this size would have.
void InterferenceGraph::move_edges_to_table(size_t matrix_rows, size_t register_count)
{
    constexpr size_t first_slots_per_register = 8;
    const std::vector<uint64_t> matrix = std::exchange(edge_matrix, {});
    // Cleared before the loop, since insert_edge would otherwise write to the emptied triangle.
    // The neighbour lists already hold these edges and stay as they are.
    edges_in_matrix = false;
    // find_slot needs a power of two for its mask: 1100 registers ask for 8800 slots and get
    // 16384.
    edge_table.assign(std::bit_ceil(register_count * first_slots_per_register), 0);
    size_t bit = 0;
    for (size_t row = 0; row < matrix_rows; ++row) {
        for (size_t column = 0; column < row; ++column, ++bit) {
            if ((matrix[bit / bits_per_word] >> bit % bits_per_word & 1) != 0)
                insert_edge(static_cast<RegisterNumber>(first_imaginary + column),
                            static_cast<RegisterNumber>(first_imaginary + row));
        }
    }
}

// Returns the slot that holds the key, or the empty one where it belongs. The probing ends because
// the table is kept at most half full.
size_t InterferenceGraph::find_slot(uint32_t key) const
{
    const size_t mask = edge_table.size() - 1;
    // The low bits of the product depend only on the low bits of the key, which come from the
    // higher register, so the slot is taken from the upper half.
    size_t slot = (key * 0x9E3779B97F4A7C15U) >> 32 & mask;
    while (edge_table[slot] != 0 && edge_table[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

void InterferenceGraph::grow_edge_table()
{
    std::vector<uint32_t> old_table(edge_table.size() * 4);
    old_table.swap(edge_table);
    for (uint32_t key : old_table)
        if (key != 0)
            edge_table[find_slot(key)] = key;
}

bool InterferenceGraph::insert_table_edge(RegisterNumber low, RegisterNumber high)
{
    uint32_t& entry = edge_table[find_slot(edge_key(low, high))];
    if (entry != 0)
        return false;
    // Stored before any growth, which rehashes what is in the table and leaves `entry` dangling.
    entry = edge_key(low, high);
    if (++edge_count * 2 > edge_table.size())
        grow_edge_table();
    return true;
}

bool InterferenceGraph::has_edge(RegisterNumber low, RegisterNumber high) const
{
    if (edges_in_matrix) {
        const size_t bit = matrix_bit(low, high);
        return (edge_matrix[bit / bits_per_word] >> bit % bits_per_word & 1) != 0;
    }
    return edge_table[find_slot(edge_key(low, high))] != 0;
}

void InterferenceGraph::grow_list(NeighbourList& list)
{
    constexpr uint32_t first_capacity = 4;
    constexpr size_t room_piece = 4096;
    const uint32_t capacity = list.capacity ? 2 * list.capacity : first_capacity;
    // Also true at first, when both pointers are null. The rest of the old piece is given up.
    if (room_end - free_room < capacity) {
        const size_t piece = std::max<size_t>(capacity, room_piece);
        free_room =
            static_cast<RegisterNumber*>(list_memory.allocate(piece * sizeof(RegisterNumber), alignof(RegisterNumber)));
        room_end = free_room + piece;
    }
    RegisterNumber* items = std::exchange(free_room, free_room + capacity);
    if (list.count > 0)
        std::copy_n(list.items, list.count, items);
    list.items = items;
    list.capacity = capacity;
}

bool InterferenceGraph::interferes(RegisterNumber a, RegisterNumber b) const
{
    if (a > b)
        std::swap(a, b);
    if (a == b)
        return false;
    // The larger number is a CPU register, so both are. Two different ones always interfere,
    // though add_edge records nothing for them.
    if (is_cpu_register(b))
        return true;
    if (is_cpu_register(a))
        return (nodes[b].cpu_neighbours >> a & 1) != 0;
    return has_edge(a, b);
}

// The edge table keeps their edges: nobody asks about these registers again.
void InterferenceGraph::remove_from_graph(const std::vector<RegisterNumber>& numbers)
{
    // All are marked first, so that one sweep over the lists drops every mention of them.
    for (RegisterNumber number : numbers)
        nodes[number].removed = true;
    for (size_t number = first_imaginary; number < nodes.size(); ++number) {
        NeighbourList& neighbours = nodes[number].neighbours;
        if (!takes_part(number)) {
            neighbours.clear();
            continue;
        }
        const auto is_gone = [&](RegisterNumber other) { return !takes_part(other); };
        const RegisterNumber* kept_end = std::remove_if(neighbours.begin(), neighbours.end(), is_gone);
        neighbours.count = static_cast<uint32_t>(kept_end - neighbours.begin());
    }
}
