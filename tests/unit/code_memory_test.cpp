// The storage of assembler items: blocks cut from chunks must never overlap, whatever their sizes and however they
// are freed, and a chunk whose blocks are all free is cut again.
#include "base/code_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Block {
    uintptr_t start;
    size_t size;
};

void expect_disjoint(std::vector<Block> blocks)
{
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GE(blocks[i].start, blocks[i - 1].start + blocks[i - 1].size) << "block " << i;
}

std::vector<Block> take_blocks(const std::vector<size_t>& sizes)
{
    std::vector<Block> blocks;
    for (size_t size : sizes)
        blocks.push_back({reinterpret_cast<uintptr_t>(allocate_code_block(size)), size});
    return blocks;
}

void free_blocks(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks)
        free_code_block(reinterpret_cast<void*>(block.start));
}

// Sizes that leave a chunk's end unused, and come back in another order once some are freed.
TEST(CodeMemory, BlocksNeverOverlap)
{
    std::vector<size_t> sizes;
    for (size_t round = 0; round < 40; ++round)
        for (size_t size : {size_t{3}, size_t{17}, size_t{208}, size_t{256}, size_t{1000}, largest_code_block})
            sizes.push_back(size - round % 3);
    std::vector<Block> blocks = take_blocks(sizes);
    expect_disjoint(blocks);

    std::vector<Block> kept;
    std::vector<Block> freed;
    for (size_t i = 0; i < blocks.size(); ++i)
        (i % 3 == 0 ? kept : freed).push_back(blocks[i]);
    free_blocks(freed);
    std::vector<Block> again = take_blocks(sizes);
    again.insert(again.end(), kept.begin(), kept.end());
    expect_disjoint(again);
    free_blocks(again);
}

} // namespace
