// The three formats that the BIOS of the GBA and the DS can unpack. Each stream opens with a word that holds the type
// in its low byte and the unpacked size above it, and is padded to whole words. A stream may well be longer than its
// input.
#pragma once

#include "export/settings.h"

// Logs the reason, and leaves the block alone, if it fails.
bool compress_block(tdatablock& block, Compression compression);

// The input is shorter than 16 MiB.
Bytes compress_lz77(ByteView input);
Bytes compress_rle(ByteView input);

// Symbols have 4 or 8 bits. Gives nothing if the format cannot hold the tree.
std::optional<Bytes> compress_huffman(ByteView input, int symbol_bits = 8);

enum StreamType : uint8_t { stream_lz77 = 0x10, stream_huffman = 0x20, stream_rle = 0x30 };

Bytes start_stream(uint8_t type, size_t unpacked_size);
void pad_to_word(Bytes& stream);
