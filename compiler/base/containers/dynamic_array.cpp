// A growing store of bytes. The position never lies beyond the end.
#include "base/containers/dynamic_array.h"

#include "base/alignment.h"
#include "base/containers/list.h"
#include "base/files/stream.h"

#include <algorithm>

void tdynamicarray::reset_blocks()
{
    data.clear();
    position = 0;
}

void tdynamicarray::seek_to(int32_t offset)
{
    if (offset < 0)
        raise_list_index_error(offset);
    // Storage only grows here; seeking back keeps the bytes after the new position.
    if (offset > get_data_size())
        data.resize(offset);
    position = offset;
}

void tdynamicarray::align_position(int32_t alignment)
{
    // From position 5 with alignment 4 this seeks to 8, adding zeros if the data ends earlier.
    seek_to(align_up(position, alignment));
}

void tdynamicarray::write_data(const void* buffer, size_t length)
{
    // Saved first because the seek moves the position past the new bytes, growing the data so that
    // the copy has room. Writing 3 bytes at 4 into 10 leaves the size at 10.
    const int32_t start = position;
    seek_to(static_cast<int32_t>(start + length));
    std::copy_n(static_cast<const uint8_t*>(buffer), length, data.begin() + start);
}

int32_t tdynamicarray::read_data(void* buffer, size_t length)
{
    // The position is at most the size, so the subtraction cannot wrap; at the end it yields 0.
    const auto count = static_cast<int32_t>(std::min(length, data.size() - position));
    std::copy_n(data.begin() + position, count, static_cast<uint8_t*>(buffer));
    position += count;
    return count;
}

void tdynamicarray::write_blocks_to_stream(TCStream& stream) const
{
    stream.write(data.data(), get_data_size());
}
