// The checks of the lists.
#include "base/containers/list.h"

#include <string>

namespace {

constexpr int64_t max_list_size = 0x7FFFFFF;

[[noreturn]] void raise_list_error(const std::string& text, int64_t number)
{
    throw EListError(text + " (" + std::to_string(number) + ")");
}

} // namespace

void raise_list_index_error(int64_t index)
{
    raise_list_error("List index exceeds bounds", index);
}

void raise_list_capacity_error(int64_t capacity)
{
    raise_list_error("The maximum list capacity is reached", capacity);
}

size_t checked_list_count(int64_t count)
{
    if (count < 0 || count > max_list_size)
        raise_list_error("List count too large", count);
    return static_cast<size_t>(count);
}

size_t checked_list_capacity(int64_t capacity, size_t count)
{
    if (capacity < static_cast<int64_t>(count) || capacity > max_list_size)
        raise_list_capacity_error(capacity);
    return static_cast<size_t>(capacity);
}
