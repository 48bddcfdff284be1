// Storage for the assembler items of the code being generated and for their memory references. A routine makes
// thousands of them, its lists are walked from front to back many times, and then they are all dropped once its text
// is written. From the general pool, blocks come back in the order in which they were dropped, so that neighbours
// in a list lie scattered and every step of a walk waits for memory. Here blocks are cut in order from chunks, and
// a chunk is used again only once all of its blocks are free, so a routine's items lie in memory as in its lists.
//
// A block finds its chunk by its address, and each chunk counts its blocks in use. The trap: one block that lives
// on, such as an item of the module's data, keeps its whole chunk. Sanitised builds take every block from the
// general allocator, so that each one is checked and a leak is seen.
#pragma once

#include <cstddef>

// A chunk holds many blocks of this size; each class that takes its blocks from here asserts that it is no larger.
constexpr size_t largest_code_block = 1024;

void* allocate_code_block(size_t size);
void free_code_block(void* block) noexcept;
