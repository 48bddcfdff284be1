// A growing store of bytes with a position, read and written like a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TCStream;

class tdynamicarray {
public:
    int32_t get_data_size() const { return static_cast<int32_t>(data.size()); }

    void reset_blocks();
    /// Seeking beyond the end appends zeros.
    void seek_to(int32_t offset);
    /// Moves on to the next multiple of `alignment`.
    void align_position(int32_t alignment);

    void write_data(const void* buffer, size_t length);
    void write_string_data(std::string_view text) { write_data(text.data(), text.size()); }
    /// Reads up to the end of the data; returns how many bytes there were.
    int32_t read_data(void* buffer, size_t length);

    void write_blocks_to_stream(TCStream& stream) const;

    int32_t position = 0; ///< To be read only.

private:
    std::vector<uint8_t> data;
};
