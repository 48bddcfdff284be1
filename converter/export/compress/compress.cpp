// The choice of compressor, and what all streams share.
#include "export/compress/compress.h"

#include "export/log.h"
#include "image/bits.h"

bool compress_block(tdatablock& block, Compression compression)
{
    // The header word has 24 bits for the size, so 0xFFFFFF is the largest that fits.
    constexpr size_t size_limit = 1 << 24;
    if (compression != compression_none && block.size() >= size_limit)
        return log_failure("  Can't compress %zu bytes: the size must be below 16 MiB.\n", block.size());

    switch (compression) {
    case compression_none: break;
    case compression_lz77: block = compress_lz77(block); break;
    case compression_rle: block = compress_rle(block); break;
    case compression_huffman:
        // This case has to stay last: a label after it would jump over the initialisation of the
        // variable, which C++ rejects.
        std::optional<Bytes> stream = compress_huffman(block);
        if (!stream)
            return log_failure("  Huffman compression failed: the tree doesn't fit the format.\n");
        block = std::move(*stream);
    }
    return true;
}

Bytes start_stream(uint8_t type, size_t unpacked_size)
{
    Bytes stream(4);
    // Type 0x10 and 5 bytes give the word 0x510.
    store_u32(stream.data(), type | unpacked_size << 8);
    return stream;
}

void pad_to_word(Bytes& stream)
{
    // The added bytes are zeros; 5 bytes grow to 8, and 8 stay 8.
    stream.resize(round_up<size_t>(stream.size(), 4));
}
