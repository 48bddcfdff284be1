// Fields of object files and images. Their bytes are held in strings; the caller has checked the bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline uint16_t get_16(std::string_view bytes, size_t offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

inline uint32_t get_32(std::string_view bytes, size_t offset)
{
    return get_16(bytes, offset) | uint32_t{get_16(bytes, offset + 2)} << 16;
}

inline void put_number(std::string& bytes, size_t offset, uint64_t value, size_t length)
{
    for (size_t i = 0; i < length; ++i, value >>= 8)
        bytes[offset + i] = static_cast<char>(value);
}

inline void put_16(std::string& bytes, size_t offset, uint64_t value)
{
    put_number(bytes, offset, value, 2);
}

inline void put_32(std::string& bytes, size_t offset, uint64_t value)
{
    put_number(bytes, offset, value, 4);
}

inline std::string number_bytes(uint64_t value, size_t length)
{
    std::string bytes(length, '\0');
    put_number(bytes, 0, value, length);
    return bytes;
}

// The text in front of the first zero byte.
inline std::string_view zero_terminated(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}
