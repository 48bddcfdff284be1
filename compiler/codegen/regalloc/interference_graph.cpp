#include "codegen/regalloc/interference_graph.h"

#include <algorithm>
#include <cassert>

InterferenceGraph::InterferenceGraph(RegisterNumber first_imaginary, size_t register_count)
    : first_imaginary(first_imaginary), edge_table(std::bit_ceil(register_count * 8))
{
    assert(first_imaginary <= 32);
    nodes.reserve(register_count);
    grow_to(register_count);
}

void InterferenceGraph::grow_to(size_t register_count)
{
    while (nodes.size() < register_count)
        nodes.push_back({{}, 0, static_cast<RegisterNumber>(nodes.size())});
    removed.resize(register_count);
}

size_t InterferenceGraph::find_slot(uint32_t key) const
{
    const size_t mask = edge_table.size() - 1;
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

bool InterferenceGraph::add_edge(RegisterNumber a, RegisterNumber b)
{
    if (a > b)
        std::swap(a, b);
    if (a == b || is_cpu_register(b))
        return false;

    if (is_cpu_register(a)) {
        const uint32_t before = nodes[b].cpu_neighbours;
        nodes[b].cpu_neighbours |= 1U << a;
        return nodes[b].cpu_neighbours != before;
    }

    uint32_t& entry = edge_table[find_slot(edge_key(a, b))];
    if (entry != 0)
        return false;
    entry = edge_key(a, b);
    append_neighbour(nodes[a].neighbours, b);
    append_neighbour(nodes[b].neighbours, a);
    if (++edge_count * 2 > edge_table.size())
        grow_edge_table();
    return true;
}

void InterferenceGraph::append_neighbour(NeighbourList& list, RegisterNumber neighbour)
{
    constexpr uint32_t first_capacity = 4;
    if (list.count == list.capacity) [[unlikely]] {
        const uint32_t capacity = list.capacity ? 2 * list.capacity : first_capacity;
        auto* items = static_cast<RegisterNumber*>(
            list_memory.allocate(capacity * sizeof(RegisterNumber), alignof(RegisterNumber)));
        std::copy_n(list.items, list.count, items);
        list.items = items;
        list.capacity = capacity;
    }
    list.items[list.count++] = neighbour;
}

bool InterferenceGraph::interferes(RegisterNumber a, RegisterNumber b) const
{
    if (a > b)
        std::swap(a, b);
    if (is_cpu_register(b))
        return a != b;
    if (is_cpu_register(a))
        return (nodes[b].cpu_neighbours >> a & 1) != 0;
    return edge_table[find_slot(edge_key(a, b))] != 0;
}

// The edge table keeps their edges: nobody asks about these registers again.
void InterferenceGraph::remove_from_graph(const std::vector<RegisterNumber>& numbers)
{
    for (RegisterNumber number : numbers)
        removed[number] = true;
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
