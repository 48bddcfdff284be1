// Keeps count of how much of a record, object or bit-packed array has been written, fills gaps with zeros, and packs
// fields that are not whole bytes. Positions are in bits. A little-endian target fills each byte from its low end,
// a big-endian one from its high end.
#pragma once

#include "asm/list.h"
#include "base/target_info.h"

#include <utility>

class LayoutWriter {
public:
    explicit LayoutWriter(TAsmList& list) : list(list) {}

    int64_t position() const { return written_bits; }

    // The low `count` bits of the value.
    void add_bits(uint64_t value, int count)
    {
        for (int bit = 0; bit < count; ++bit)
            add_bit((value >> (is_big_endian ? count - 1 - bit : bit) & 1) != 0);
    }

    void fill_to(int64_t target)
    {
        while (written_bits < target && written_bits % 8 != 0)
            add_bit(false);
        if (const auto bytes = static_cast<int32_t>((target - written_bits) / 8); bytes > 0) {
            list.concat(create_tai_string(std::string(bytes, '\0')));
            advance_by_bytes(bytes);
        }
        while (written_bits < target)
            add_bit(false);
    }

    // For whole bytes that the caller appends to the list itself.
    void advance_by_bytes(int32_t count) { written_bits += int64_t{count} * 8; }

    void finish(int32_t size_in_bytes) { fill_to(int64_t{size_in_bytes} * 8); }

private:
    void add_bit(bool bit)
    {
        const auto place = static_cast<int>(written_bits++ % 8);
        open_byte |= static_cast<int>(bit) << (is_big_endian ? 7 - place : place);
        if (place == 7)
            list.concat(create_const_8bit(std::exchange(open_byte, 0)));
    }

    TAsmList& list;
    const bool is_big_endian = target_is_big_endian();
    int64_t written_bits = 0;
    int open_byte = 0;
};
