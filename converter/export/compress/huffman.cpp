// Huffman coding: the tree as a table of bytes, then the codes in words filled from the top bit down.
//
// The table holds the root and then pairs of siblings. An inner node has six bits to say how many pairs lie between it
// and its children, which is too few for a bushy tree laid out level by level.
#include "export/compress/compress.h"

#include "image/bits.h"

#include <algorithm>

namespace {

constexpr size_t largest_offset = 63;
constexpr int longest_code = 31;
constexpr uint8_t left_is_leaf = 0x80, right_is_leaf = 0x40;

struct Node {
    size_t count;
    uint8_t symbol = 0;
    int leaves = 1;
    const Node* left = nullptr;
    const Node* right = nullptr;

    bool is_leaf() const { return !left; }
};

// Written out because the order in which equal counts leave the heap decides the bytes of the output.
void sift_down(std::vector<const Node*>& heap, size_t at)
{
    for (size_t child; (child = 2 * at + 1) < heap.size(); at = child) {
        if (child + 1 < heap.size() && heap[child]->count > heap[child + 1]->count)
            ++child;
        if (heap[at]->count <= heap[child]->count)
            return;
        std::swap(heap[at], heap[child]);
    }
}

// The root comes last.
std::vector<Node> build_tree(ByteView symbols)
{
    size_t counts[256] = {};
    for (uint8_t symbol : symbols)
        ++counts[symbol];

    std::vector<Node> nodes;
    nodes.reserve(2 * std::size(counts)); // nodes point at each other
    for (size_t symbol = 0; symbol < std::size(counts); ++symbol)
        if (counts[symbol] > 0)
            nodes.push_back({counts[symbol], static_cast<uint8_t>(symbol)});
    // The root cannot be a leaf.
    if (nodes.size() < 2)
        nodes.assign(2, nodes.empty() ? Node{0} : Node(nodes.front()));

    std::vector<const Node*> heap;
    for (const Node& leaf : nodes)
        heap.push_back(&leaf);
    for (size_t at = heap.size(); at-- > 0;)
        sift_down(heap, at);
    while (heap.size() > 1) {
        const Node* right = heap.front();
        heap.front() = heap.back();
        heap.pop_back();
        sift_down(heap, 0);
        const Node* left = heap.front();
        nodes.push_back({left->count + right->count, 0, left->leaves + right->leaves, left, right});
        heap.front() = &nodes.back();
        sift_down(heap, 0);
    }
    return nodes;
}

struct Code {
    uint32_t bits = 0;
    int length = 0;
};

bool assign_codes(const Node& node, Code path, std::span<Code> codes)
{
    if (node.is_leaf()) {
        if (codes[node.symbol].length == 0)
            codes[node.symbol] = path;
        return true;
    }
    return path.length < longest_code && assign_codes(*node.left, {path.bits << 1, path.length + 1}, codes) &&
           assign_codes(*node.right, {path.bits << 1 | 1, path.length + 1}, codes);
}

// An inner node that is in the table while its children are not.
struct Waiting {
    const Node* node;
    size_t position;

    size_t offset_to(size_t children) const { return (children - position - 1) / 2; }
};

// Chooses whose children go to `position`. The queue has the oldest first.
using Policy = size_t (*)(const std::vector<Waiting>& queue, size_t position);

size_t level_by_level(const std::vector<Waiting>&, size_t)
{
    return 0;
}

// Finishing small subtrees keeps the queue short, but only as long as all the others can afford to wait.
size_t smallest_first(const std::vector<Waiting>& queue, size_t position)
{
    const auto smallest = std::min_element(queue.begin(), queue.end(),
                                           [](Waiting a, Waiting b) { return a.node->leaves < b.node->leaves; });
    for (const Waiting& other : queue)
        if (other.node != smallest->node && other.offset_to(position += 2) > largest_offset)
            return 0;
    return smallest - queue.begin();
}

std::optional<Bytes> lay_out_table(const Node& root, Policy choose)
{
    Bytes table{0};
    std::vector<Waiting> queue{{&root, 0}};
    while (!queue.empty()) {
        const auto chosen = queue.begin() + choose(queue, table.size());
        const size_t offset = chosen->offset_to(table.size());
        if (offset > largest_offset)
            return std::nullopt;
        const Node& node = *chosen->node;
        table[chosen->position] =
            offset | (node.left->is_leaf() ? left_is_leaf : 0) | (node.right->is_leaf() ? right_is_leaf : 0);
        queue.erase(chosen);
        for (const Node* child : {node.left, node.right}) {
            if (!child->is_leaf())
                queue.push_back({child, table.size()});
            table.push_back(child->symbol);
        }
    }
    return table;
}

// The BIOS reads the codes as words and finds them through the size byte, so that byte counts the padding too.
void write_table(Bytes& stream, const Bytes& table)
{
    stream.push_back(round_up<size_t>(1 + table.size(), 4) / 2 - 1);
    stream.insert(stream.end(), table.begin(), table.end());
    pad_to_word(stream);
}

void write_codes(Bytes& stream, ByteView symbols, std::span<const Code> codes)
{
    auto write_word = [&](uint32_t word) {
        stream.resize(stream.size() + 4);
        store_u32(&stream[stream.size() - 4], word);
    };
    uint64_t pending = 0;
    int pending_bits = 0;
    for (uint8_t symbol : symbols) {
        pending = pending << codes[symbol].length | codes[symbol].bits;
        pending_bits += codes[symbol].length;
        if (pending_bits >= 32) {
            pending_bits -= 32;
            write_word(pending >> pending_bits);
        }
    }
    if (pending_bits > 0)
        write_word(pending << (32 - pending_bits));
}

} // namespace

std::optional<Bytes> compress_huffman(ByteView input, int symbol_bits)
{
    // The BIOS unpacks whole words, so the input is coded as if zeros filled its last one.
    const size_t symbols_per_byte = 8 / symbol_bits;
    Bytes symbols(round_up<size_t>(input.size(), 4) * symbols_per_byte);
    bits_pack(symbols.data(), input.data(), input.size() * symbols_per_byte, symbol_bits, 8, lsb_first);

    const std::vector<Node> nodes = build_tree(symbols);
    const Node& root = nodes.back();
    std::optional<Bytes> table = lay_out_table(root, level_by_level);
    if (!table)
        table = lay_out_table(root, smallest_first);
    Code codes[256];
    if (!table || !assign_codes(root, {}, codes))
        return std::nullopt;

    Bytes stream = start_stream(stream_huffman | symbol_bits, input.size());
    write_table(stream, *table);
    write_codes(stream, symbols, codes);
    return stream;
}
