#include "base/code_memory.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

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

// Sits in the first granule of its chunk.
struct ChunkHead {
    uint32_t blocks_in_use;
};
static_assert(sizeof(ChunkHead) <= granule);
static_assert(largest_code_block <= chunk_size - granule);

ChunkHead* current_chunk = nullptr;
std::byte* fresh = nullptr; // the part of the current chunk that has not been handed out
std::byte* fresh_end = nullptr;
std::vector<ChunkHead*> empty_chunks;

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
    if (empty_chunks.empty()) {
        current_chunk = static_cast<ChunkHead*>(::operator new(chunk_size, std::align_val_t{chunk_size}));
    } else {
        current_chunk = empty_chunks.back();
        empty_chunks.pop_back();
    }
    current_chunk->blocks_in_use = 0;
    fresh = first_block_of(current_chunk);
    fresh_end = reinterpret_cast<std::byte*>(current_chunk) + chunk_size;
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
        empty_chunks.push_back(chunk);
}

#endif
