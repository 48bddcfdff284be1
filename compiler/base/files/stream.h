// Byte streams, through which object files, archives and resources are read and written.
#pragma once

#include "base/host/file.h"

#include <cstdint>
#include <string>

/// 0 after an operation that went well; otherwise one of the two below, or the host's error number.
inline int32_t stream_error = 0;
inline constexpr int32_t stream_error_short_read = 102;
inline constexpr int32_t stream_error_short_write = 103;

enum SeekOrigin : uint8_t {
    seek_from_start,
    seek_from_current,
    seek_from_end ///< The offset counts backwards.
};

class TCStream {
public:
    virtual ~TCStream() = default;

    virtual void set_size(int32_t size) = 0;
    // These return how many bytes were moved.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    /// Returns the new position.
    virtual int32_t seek(int32_t offset, SeekOrigin origin) = 0;

    int32_t get_stream_position() { return seek(0, seek_from_current); }
    int32_t get_stream_size();
    // These set `stream_error` unless all bytes are moved.
    void read_buffer(void* buffer, int32_t count);
    void write_buffer(const void* buffer, int32_t count);
    /// Returns how many bytes were copied.
    int32_t copy_from(TCStream& source, int32_t count);
};

class TCFileStream final : public TCStream {
public:
    /// Check `stream_error` afterwards.
    TCFileStream(std::string name, FileMode mode);

    void set_size(int32_t size) override;
    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    int32_t seek(int32_t offset, SeekOrigin origin) override;

    std::string file_name;

private:
    HostFile file;
};
