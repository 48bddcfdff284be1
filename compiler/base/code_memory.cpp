#include "base/code_memory.h"

#include <cstdint>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)

void* allocate_code_block(size_t size)
{
    return ::operator new(size);
}

void free_code_block(void* block) noexcept
{
    ::operator delete(block);
}

#else

namespace {

constexpr size_t chunk_size = 16 << 10;
constexpr size_t granule = alignof(std::max_align_t);

// Sits in the first granule of its chunk. The empty chunks form a stack through their heads, so that freeing a
// block never allocates, and nothing here has a destructor that a late free could outrun at the process's end.
struct ChunkHead {
    uint32_t blocks_in_use;
    ChunkHead* next_empty;
};
static_assert(sizeof(ChunkHead) <= granule);
static_assert(largest_code_block <= chunk_size - granule);

ChunkHead* current_chunk = nullptr;
std::byte* fresh = nullptr; // the part of the current chunk that has not been handed out
std::byte* fresh_end = nullptr;
ChunkHead* empty_chunks = nullptr;

ChunkHead* chunk_of(void* block)
{
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{chunk_size} - 1));
}

std::byte* first_block_of(ChunkHead* chunk)
{
    return reinterpret_cast<std::byte*>(chunk) + granule;
}

// The chunk that was left stays where it is until its last block is freed.
void start_chunk()
{
    if (!empty_chunks) {
        current_chunk = static_cast<ChunkHead*>(::operator new (chunk_size, std::align_val_t{chunk_size}));
    } else {
        current_chunk = empty_chunks;
        empty_chunks = empty_chunks->next_empty;
    }
    current_chunk->blocks_in_use = 0;
    fresh = first_block_of(current_chunk);
    fresh_end = reinterpret_cast<std::byte*>(current_chunk) + chunk_size;
}

void push_empty_chunk(ChunkHead* chunk)
{
    chunk->next_empty = empty_chunks;
    empty_chunks = chunk;
}

} // namespace

void* allocate_code_block(size_t size)
{
    const size_t rounded = (size + granule - 1) & ~(granule - 1);
    if (rounded > static_cast<size_t>(fresh_end - fresh))
        start_chunk();
    ++current_chunk->blocks_in_use;
    return std::exchange(fresh, fresh + rounded);
}

void free_code_block(void* block) noexcept
{
    ChunkHead* chunk = chunk_of(block);
    if (--chunk->blocks_in_use != 0)
        return;
    if (chunk == current_chunk)
        fresh = first_block_of(chunk);
    else
        push_empty_chunk(chunk);
}

#endif
