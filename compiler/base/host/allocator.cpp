// The compiler's operator new. Nodes and instructions are made and dropped by the million, in a handful of sizes, and
// a general allocator spent half of the run merging and splitting them. Here each size has a stack of free blocks, cut
// from pages that hold that size only; a block's page tells its size, so it needs no header. There is one thread.
//
// The arrays of one routine's work (graphs, work lists, text, tables of a few kilobytes) are made and dropped once
// per routine. malloc places them wherever its bins have room, so once a few units have been compiled and their
// buffers freed, each routine's arrays come from somewhere new and cold, and the same instructions take a good part
// longer than in one large module. So blocks up to `largest_large_block` have a stack for each size too, in eighths
// of a power of two, and the next routine gets the blocks that the last one has just warmed. Such a block keeps its
// size class in a header, and its pages hold nothing else. They share the range, and past its first few megabytes
// its huge pages, with the small ones.
//
// The trap: memory that one size has had is never given to another size, nor back to the system. That is right for
// a run that makes the same shapes again and again; a size that is needed only once keeps its blocks to the end.
//
// Larger requests go to malloc, and so does everything if the address range cannot be had. Sanitised builds leave this
// file out.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t granule = alignof(std::max_align_t);
constexpr size_t largest_pooled = 512;
constexpr size_t largest_large_block = 1 << 20;
constexpr size_t page_size = 16 << 10;
constexpr size_t range_size = size_t{4} << 30;
/// A short run stays within this much, and should not pay for clearing a huge page.
constexpr size_t small_run_size = 4 << 20;
/// Large blocks are cut from runs of pages of this size, or of their own size if larger.
constexpr size_t large_run_size = 256 << 10;

// Each power of two from the smallest large block on is split into this many sizes, so that a block wastes at most
// an eighth of itself.
constexpr unsigned steps_per_power = 8;
constexpr unsigned first_large_power = std::bit_width(largest_pooled);
constexpr unsigned last_large_power = std::bit_width(largest_large_block - 1);
constexpr size_t large_class_count = (last_large_power - first_large_power + 1) * steps_per_power;

/// What the page table says of a page that holds large blocks; those of small ones say their size in granules.
constexpr uint8_t large_block_page = UINT8_MAX;
static_assert(largest_pooled / granule < large_block_page);

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* freed;
    std::byte* fresh;
    std::byte* fresh_end;
};

// Keeps the block behind it aligned as operator new promises.
struct alignas(granule) LargeBlockHeader {
    size_t size_class;
};

SizeClass size_classes[largest_pooled / granule + 1];
FreeBlock* large_freed[large_class_count];
std::byte* large_fresh;
std::byte* large_fresh_end;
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

/// Claims whole pages of the range and marks them as holding blocks of `granules`; null if there are none left.
std::byte* claim_pages(size_t size, uint8_t granules)
{
    if (range_refused || range_size - range_used < size || (!range && !reserve_range()))
        return nullptr;
    std::byte* start = range + range_used;
    for (size_t page = range_used / page_size; page < (range_used + size) / page_size; ++page)
        granules_of_page[page] = granules;
    range_used += size;
    return start;
}

bool add_page(size_t granules)
{
    std::byte* page = claim_pages(page_size, static_cast<uint8_t>(granules));
    if (!page)
        return false;
    SizeClass& pool = size_classes[granules];
    pool.fresh = page;
    pool.fresh_end = page + page_size - page_size % (granules * granule);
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

/// The class of a large block of `size` bytes, header included: the power of two that it falls below, and the step.
size_t large_class_of(size_t size)
{
    const unsigned power = std::bit_width(size - 1);
    const size_t step = (size_t{1} << power) / 2 / steps_per_power;
    const size_t steps_above_half = (size - 1 - (size_t{1} << (power - 1))) / step;
    return (power - first_large_power) * steps_per_power + steps_above_half;
}

size_t large_class_size(size_t size_class)
{
    const unsigned power = first_large_power + static_cast<unsigned>(size_class / steps_per_power);
    const size_t step = (size_t{1} << power) / 2 / steps_per_power;
    return (size_t{1} << (power - 1)) + (size_class % steps_per_power + 1) * step;
}

/// Cuts a block from the run of pages at hand; one larger than a run gets pages of its own.
std::byte* cut_large_block(size_t block_size)
{
    if (block_size > large_run_size)
        return claim_pages((block_size + page_size - 1) / page_size * page_size, large_block_page);
    if (static_cast<size_t>(large_fresh_end - large_fresh) < block_size) {
        std::byte* run = claim_pages(large_run_size, large_block_page);
        if (!run)
            return nullptr;
        large_fresh = run;
        large_fresh_end = run + large_run_size;
    }
    std::byte* block = large_fresh;
    large_fresh += block_size;
    return block;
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

/// Passes on to malloc what no stack takes: nothing at all, or more than the largest large block.
[[gnu::noinline]] void* allocate_large(size_t size)
{
    if (size == 0 || size + sizeof(LargeBlockHeader) > largest_large_block)
        return allocate_unpooled(size);
    const size_t size_class = large_class_of(size + sizeof(LargeBlockHeader));
    if (FreeBlock* block = large_freed[size_class]) {
        large_freed[size_class] = block->next;
        return block;
    }
    std::byte* block = cut_large_block(large_class_size(size_class));
    if (!block)
        return allocate_unpooled(size);
    return ::new (block) LargeBlockHeader{size_class} + 1;
}

} // namespace

// What the pools have taken from the range, which they keep to the end: the heap figures of the status line count it.
extern "C" size_t kvrarm_pooled_bytes()
{
    return range_used;
}

void* operator new(size_t size)
{
    if (size == 0 || size > largest_pooled)
        return allocate_large(size);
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
    const uint8_t granules = granules_of_page[offset / page_size];
    if (granules == large_block_page) {
        const size_t size_class = (static_cast<LargeBlockHeader*>(block) - 1)->size_class;
        large_freed[size_class] = ::new (block) FreeBlock{large_freed[size_class]};
        return;
    }
    SizeClass& pool = size_classes[granules];
    pool.freed = ::new (block) FreeBlock{pool.freed};
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}
