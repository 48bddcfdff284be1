// A line of assembler text written in place. An instruction's line is a dozen pieces of two or three characters, and
// checking for room and calling the library's copy for each cost more than the piece itself. So the line asks once for
// room for the longest text that its pieces can make, and a cursor then lays the pieces down unchecked: names from
// tables of fixed width, each in one move of the whole width, and numbers straight into the room.
//
// The trap: a fixed-width copy writes past the end of a shorter name, up to the table's width. The room that a line
// asks for must therefore count each piece at its table's width, not at its length. What lies past the cursor is
// either overwritten by the next piece or never part of the text.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// A name stored in `Width` characters, padded with zeros.
template <size_t Width>
struct PaddedName {
    std::array<char, Width> text{};
    uint8_t length = 0;
};

// The width that holds the longest of `names`, rounded up so that the copy is one move of a machine word or less.
template <size_t Count>
constexpr size_t padded_width(const std::string_view (&names)[Count])
{
    size_t longest = 1;
    for (std::string_view name : names)
        longest = std::max(longest, name.size());
    return std::bit_ceil(longest);
}

// Only as much of `name` as fits.
template <size_t Width>
constexpr PaddedName<Width> pad_name(std::string_view name)
{
    PaddedName<Width> padded;
    padded.length = static_cast<uint8_t>(std::min(name.size(), Width));
    std::copy_n(name.begin(), padded.length, padded.text.begin());
    return padded;
}

template <size_t Width, size_t Count>
constexpr std::array<PaddedName<Width>, Count> pad_names(const std::string_view (&names)[Count])
{
    std::array<PaddedName<Width>, Count> padded;
    for (size_t index = 0; index < Count; ++index)
        padded[index] = pad_name<Width>(names[index]);
    return padded;
}

// The most characters that an integer of that type takes in decimal, with its sign.
template <std::integral Number>
constexpr size_t longest_decimal = std::numeric_limits<Number>::digits10 + 2;

class LineCursor {
public:
    explicit LineCursor(char* at) : at(at) {}

    char* position() const { return at; }

    void put(char character) { *at++ = character; }
    template <size_t Width>
    void put(const PaddedName<Width>& name)
    {
        std::memcpy(at, name.text.data(), Width);
        at += name.length;
    }
    // A literal such as ", #", without its terminating zero. Any array is taken so, up to its last character and
    // whatever it holds, so only literals belong here.
    template <size_t Size>
    void put(const char (&text)[Size])
    {
        std::memcpy(at, text, Size - 1);
        at += Size - 1;
    }
    // For a text whose length no table bounds; the room must have been asked for with its length.
    void put(std::string_view text)
    {
        std::copy(text.begin(), text.end(), at);
        at += text.size();
    }
    template <std::integral Number>
    void put_decimal(Number number)
    {
        at = std::to_chars(at, at + longest_decimal<Number>, number).ptr;
    }

private:
    char* at;
};
