// The arena hands out consecutive pieces of large blocks.
#include "base/arena.h"

#include <algorithm>
#include <memory>

namespace {

constexpr size_t block_size = 256 * 1024;

/// Blocks are chained so that a leak checker finds everything in them reachable.
struct BlockHeader {
    BlockHeader* previous;
};

BlockHeader* newest_block = nullptr;
void* free_start = nullptr;
size_t free_size = 0;

void open_block(size_t least_size)
{
    free_size = std::max(block_size, least_size);
    newest_block = new (::operator new(sizeof(BlockHeader) + free_size)) BlockHeader{newest_block};
    free_start = newest_block + 1;
}

} // namespace

void* arena_allocate(size_t size, size_t alignment)
{
    while (!free_start || !std::align(alignment, size, free_start, free_size))
        open_block(size + alignment);
    void* piece = free_start;
    free_start = static_cast<char*>(free_start) + size;
    free_size -= size;
    return piece;
}

std::string_view arena_copy(std::string_view text)
{
    auto* copy = static_cast<char*>(arena_allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}
