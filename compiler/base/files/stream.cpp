// Byte streams.
#include "base/files/stream.h"

#include <algorithm>

int32_t TCStream::get_stream_size()
{
    // There is no direct way to ask for the size, so the stream goes to its end and back.
    // `stream_error` then tells of the last seek only.
    const int32_t position = get_stream_position();
    const int32_t size = seek(0, seek_from_end);
    seek(position, seek_from_start);
    return size;
}

void TCStream::read_buffer(void* buffer, int32_t count)
{
    // `read` may set `stream_error` itself, so the verdict on the count is stored after it.
    stream_error = read(buffer, count) < count ? stream_error_short_read : 0;
}

void TCStream::write_buffer(const void* buffer, int32_t count)
{
    stream_error = write(buffer, count) < count ? stream_error_short_write : 0;
}

int32_t TCStream::copy_from(TCStream& source, int32_t count)
{
    stream_error = 0;
    char chunk[1024];
    int32_t total = 0;
    while (total < count) {
        // A count of 2500 goes in pieces of 1024, 1024 and 452. When the source has no more,
        // nothing is written and the loop ends; callers learn of a short copy from the returned
        // total.
        const int32_t written = write(chunk, source.read(chunk, std::min<int32_t>(count - total, sizeof chunk)));
        if (written == 0)
            break;
        total += written;
    }
    return total;
}

namespace {

void note_result(bool succeeded)
{
    stream_error = succeeded ? 0 : last_host_error();
}

} // namespace

TCFileStream::TCFileStream(std::string name, FileMode mode) : file_name(std::move(name))
{
    note_result(file.open(file_name, mode));
}

void TCFileStream::set_size(int32_t size)
{
    // The seek comes first, so the position is the new end afterwards; if it fails, nothing is
    // cut.
    note_result(file.seek(size) && file.truncate(size));
}

int32_t TCFileStream::read(void* buffer, int32_t count)
{
    stream_error = 0;
    return count > 0 ? static_cast<int32_t>(file.read(buffer, count)) : 0;
}

int32_t TCFileStream::write(const void* buffer, int32_t count)
{
    stream_error = 0;
    if (count <= 0)
        return 0;
    file.write(buffer, count);
    return count;
}

int32_t TCFileStream::seek(int32_t offset, SeekOrigin origin)
{
    // In 64 bits, adding the offset to the position cannot overflow.
    int64_t position = offset;
    if (origin == seek_from_current)
        position += file.position();
    else if (origin == seek_from_end)
        position = std::max<int64_t>(file.size() - offset, 0);
    note_result(file.seek(position));
    return static_cast<int32_t>(position);
}
