// The compiler's operator new. Nodes and instructions are made and dropped by the million, in a handful of sizes, and
// a general allocator spent half of the run merging and splitting them. Here each size has a stack of free blocks, cut
// from pages that hold that size only; a block's page tells its size, so it needs no header. There is one thread.
//
// Large requests go to malloc, and so does everything if the address range cannot be had. Sanitised builds leave this
// file out.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t granule = alignof(std::max_align_t);
constexpr size_t largest_pooled = 512;
constexpr size_t page_size = 16 << 10;
constexpr size_t range_size = size_t{4} << 30;
/// A short run stays within this much, and should not pay for clearing a huge page.
constexpr size_t small_run_size = 4 << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* freed;
    std::byte* fresh;
    std::byte* fresh_end;
};

SizeClass size_classes[largest_pooled / granule + 1];
uint8_t granules_of_page[range_size / page_size];
std::byte* range;
size_t range_used;
bool range_refused;

bool reserve_range()
{
    void* start = mmap(nullptr, range_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    range_refused = start == MAP_FAILED;
    if (range_refused)
        return false;
    range = static_cast<std::byte*>(start);
    madvise(range + small_run_size, range_size - small_run_size, MADV_HUGEPAGE);
    return true;
}

bool add_page(size_t granules)
{
    if (range_refused || range_used == range_size || (!range && !reserve_range()))
        return false;
    SizeClass& pool = size_classes[granules];
    pool.fresh = range + range_used;
    pool.fresh_end = pool.fresh + page_size - page_size % (granules * granule);
    granules_of_page[range_used / page_size] = static_cast<uint8_t>(granules);
    range_used += page_size;
    return true;
}

// The rare paths are kept out of line, so that taking a block needs neither a stack frame nor saved registers.
[[gnu::noinline]] void* allocate_unpooled(size_t size)
{
    for (;;) {
        if (void* block = std::malloc(size ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

std::byte* take_fresh_block(SizeClass& pool, size_t granules)
{
    std::byte* block = pool.fresh;
    pool.fresh += granules * granule;
    return block;
}

[[gnu::noinline]] void* allocate_on_new_page(size_t size, size_t granules)
{
    if (!add_page(granules))
        return allocate_unpooled(size);
    return take_fresh_block(size_classes[granules], granules);
}

} // namespace

void* operator new(size_t size)
{
    if (size == 0 || size > largest_pooled)
        return allocate_unpooled(size);
    const size_t granules = (size + granule - 1) / granule;
    SizeClass& pool = size_classes[granules];
    if (FreeBlock* block = pool.freed) {
        pool.freed = block->next;
        return block;
    }
    if (pool.fresh == pool.fresh_end)
        return allocate_on_new_page(size, granules);
    return take_fresh_block(pool, granules);
}

void operator delete(void* block) noexcept
{
    const size_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(range);
    if (offset >= range_used) {
        std::free(block);
        return;
    }
    SizeClass& pool = size_classes[granules_of_page[offset / page_size]];
    pool.freed = ::new (block) FreeBlock{pool.freed};
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}
