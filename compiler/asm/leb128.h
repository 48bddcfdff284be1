// LEB128, the variable-length integers of DWARF: seven bits a byte, lowest first, bit 7 set on all but the last.
#pragma once

#include <cstdint>

constexpr int max_leb128_size = 10;

// Both return the number of bytes written; the buffer holds at least max_leb128_size.
int write_uleb128(uint8_t* buffer, uint64_t value);
int write_sleb128(uint8_t* buffer, int64_t value);

int uleb128_size(uint64_t value);
int sleb128_size(int64_t value);
