// Storage for what lives as long as the run: symbols, definitions and their tables. They point at each other
// freely, also across units that are unloaded and loaded again, so none of them is ever freed or destroyed.
#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

void* arena_allocate(size_t size, size_t alignment);

template <typename T, typename... Args>
T* arena_new(Args&&... args)
{
    return new (arena_allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

/// A copy of `text` that stays valid for the run.
std::string_view arena_copy(std::string_view text);
