// LZ77: groups of a flag byte and eight items, each item a literal byte or a reference to 3 to 18 earlier bytes.
//
// No reference has distance 1. Video memory takes only 16-bit writes, so when the BIOS unpacks there, the byte just
// before may not have been stored yet.
#include "export/compress/compress.h"

#include <algorithm>
#include <array>

namespace {

constexpr int window_size = 4096;
constexpr int shortest_match = 3;
constexpr int longest_match = 18;

int wrap(int position)
{
    return position & (window_size - 1);
}

// A ring of the bytes before and just after the cursor. The strings that start at the positions already passed sit in
// binary search trees, one for each first byte, so that inserting the cursor's string walks past its longest match.
class MatchFinder {
public:
    explicit MatchFinder(ByteView input) : unread(input)
    {
        for (; lookahead < longest_match && !unread.empty(); ++lookahead)
            read_byte_into(cursor + lookahead);
        if (!at_end())
            insert_cursor();
    }

    bool at_end() const { return lookahead == 0; }
    uint8_t byte() const { return window[cursor]; }
    int length() const { return std::min(match_length, lookahead); }
    int distance() const { return wrap(cursor - match_position); }

    void advance()
    {
        const int oldest = wrap(cursor + longest_match);
        remove(oldest);
        if (unread.empty())
            --lookahead;
        else
            read_byte_into(oldest);
        cursor = wrap(cursor + 1);
        if (!at_end())
            insert_cursor();
    }

private:
    // Nodes are window positions. After them come a dummy that absorbs writes to absent children, then the 256 heads,
    // each with its tree as its right child.
    static constexpr int none = window_size;
    static constexpr int first_head = none + 1;

    struct Node {
        int parent = none, left = none, right = none;
    };

    void read_byte_into(int position)
    {
        window[position] = unread.front();
        if (position < longest_match - 1)
            window[position + window_size] = unread.front();
        unread = unread.subspan(1);
    }

    void insert_cursor()
    {
        match_length = 0;
        int node = first_head + window[cursor];
        for (bool go_right = true;;) {
            int& child = go_right ? nodes[node].right : nodes[node].left;
            if (child == none) {
                child = cursor;
                nodes[cursor] = {.parent = node};
                return;
            }
            node = child;
            int length = 1;
            while (length < longest_match && window[cursor + length] == window[node + length])
                ++length;
            if (length > match_length && node != wrap(cursor - 1)) {
                match_position = node;
                match_length = length;
            }
            if (match_length == longest_match)
                return take_place(node, cursor);
            go_right = length == longest_match || window[cursor + length] > window[node + length];
        }
    }

    void remove(int node)
    {
        const auto [parent, left, right] = nodes[node];
        if (parent == none)
            return;
        if (left == none || right == none)
            return replace_subtree(node, right == none ? left : right);
        int predecessor = left;
        while (nodes[predecessor].right != none)
            predecessor = nodes[predecessor].right;
        replace_subtree(predecessor, nodes[predecessor].left);
        take_place(node, predecessor);
    }

    void replace_subtree(int node, int replacement)
    {
        Node& parent = nodes[nodes[node].parent];
        (parent.right == node ? parent.right : parent.left) = replacement;
        nodes[replacement].parent = nodes[node].parent;
        nodes[node].parent = none;
    }

    // The newcomer, which is in no tree, inherits the node's parent and children.
    void take_place(int node, int newcomer)
    {
        nodes[newcomer] = nodes[node];
        nodes[nodes[node].left].parent = nodes[nodes[node].right].parent = newcomer;
        replace_subtree(node, newcomer);
    }

    ByteView unread;
    std::array<uint8_t, window_size + longest_match - 1> window{}; // the tail repeats the head: no comparison wraps
    std::array<Node, first_head + 256> nodes;
    int cursor = window_size - longest_match;
    int lookahead = 0;
    int match_position = 0;
    int match_length = 0;
};

} // namespace

Bytes compress_lz77(ByteView input)
{
    Bytes stream = start_stream(stream_lz77, input.size());
    for (MatchFinder finder(input); !finder.at_end();) {
        const size_t flags_at = stream.size();
        stream.push_back(0);
        for (int flag = 0x80; flag != 0 && !finder.at_end(); flag >>= 1) {
            int length = finder.length();
            if (length < shortest_match) {
                stream.push_back(finder.byte());
                length = 1;
            } else {
                const int displacement = finder.distance() - 1;
                stream[flags_at] |= flag;
                stream.push_back((length - shortest_match) << 4 | displacement >> 8);
                stream.push_back(displacement & 0xFF);
            }
            while (length-- > 0)
                finder.advance();
        }
    }
    pad_to_word(stream);
    return stream;
}
