// The compressors: exact bytes for small inputs, and the BIOS as judge for the rest.
#include "console.h"
#include "fixtures.h"

#include "export/compress/compress.h"

namespace {

// Feeds generated inputs to the compressors and compares what comes back, byte for byte or after
// unpacking. Here bytes count up from 0 and start again after `values`, so cycle(18, 9) is 0 to 8
// twice, and cycle(129, 256) has no repeat at all. The random inputs use fixed seeds, so a failure
// can be reproduced.
Bytes cycle(size_t size, int values)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = i % values;
    return bytes;
}

TEST(Compression, ExactBytes)
{
    // The flag byte 0x20 means two literals, then a reference. 0x30, 1 copies 3 + 3 bytes from 1 +
    // 1 back: a distance of 1 would fail in video memory, which is written in halfwords.
    EXPECT_EQ(compress_lz77(Bytes(8, 0x41)), (Bytes{0x10, 8, 0, 0, 0x20, 0x41, 0x41, 0x30, 1, 0, 0, 0}));
    EXPECT_EQ(compress_lz77({}), (Bytes{0x10, 0, 0, 0}));
    // 0xC0 marks both children of the root as leaves. The codes 0, 0, 1, 0 fill a word from its
    // top bit, giving 0x20000000, stored low byte first.
    EXPECT_EQ(compress_huffman(Bytes{0x41, 0x41, 0x42, 0x41}),
              (Bytes{0x28, 4, 0, 0, 1, 0xC0, 0x41, 0x42, 0, 0, 0, 0x20}));
    EXPECT_EQ(compress_rle(Bytes{0x41, 0x42, 0x43}), (Bytes{0x30, 3, 0, 0, 2, 0x41, 0x42, 0x43}));
    EXPECT_EQ(compress_rle(Bytes{0x41, 0x42, 0x42, 0x42}), (Bytes{0x30, 4, 0, 0, 0, 0x41, 0x80, 0x42}));
    // A run holds at most 130 bytes, so the 131st becomes a literal.
    EXPECT_EQ(compress_rle(Bytes(131, 7)), (Bytes{0x30, 131, 0, 0, 0xFF, 7, 0, 7}));
    EXPECT_EQ(compress_rle(cycle(129, 256))[4], 0x7F);
}

TEST(Compression, TheBiosUnpacksEverything)
{
    std::vector<Bytes> inputs{Bytes(9000), tiled_picture(256, 160, 4)->pixels, cycle(18, 9)};
    for (int values : {2, 3, 5, 15, 17, 130, 255, 256})
        inputs.push_back(cycle(values * 20, values));
    std::mt19937 random(3);
    for (int round = 0; round < 12; ++round) {
        Bytes& runs = inputs.emplace_back();
        while (runs.size() < 10000)
            runs.insert(runs.end(), random() % 8 ? 2 : random() % 150 * 2, random() % (1 + random() % 256));
    }

    for (const Bytes& input : inputs) {
        SCOPED_TRACE(&input - inputs.data());
        const Bytes lz77 = compress_lz77(input);
        EXPECT_EQ(unpack_with_bios(bios_lz77, lz77), input);
        EXPECT_EQ(unpack_with_bios(bios_lz77_to_video, lz77), input);
        EXPECT_EQ(unpack_with_bios(bios_rle, compress_rle(input)), input);
        EXPECT_EQ(unpack_with_bios(bios_huffman, compress_huffman(input).value()), input);
        EXPECT_EQ(unpack_with_bios(bios_huffman, compress_huffman(input, 4).value()), input);
    }
}

TEST(Compression, Lz77FindsMatchesAcrossTheWholeWindow)
{
    std::mt19937 random(1);
    Bytes input(40000);
    // The period of 4000 stays just inside the 4096 bytes that a reference can look back.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = i < 4000 ? random() % 4 : input[i - 4000];
    // After the first period, every 18 bytes cost a reference and its flag bit.
    EXPECT_LE(compress_lz77(input).size(), compress_lz77(ByteView(input).first(4000)).size() + 36000 / 18 * 17 / 8 + 8);
}

TEST(Compression, RefusesWhatTheHeaderCannotCount)
{
    // One byte more than the 24-bit size field can express.
    tdatablock block(1 << 24);
    EXPECT_FALSE(compress_block(block, compression_rle));
    EXPECT_EQ(block.size(), 1u << 24);
}

} // namespace
