// The picture toolkit and the quantiser.
#include "fixtures.h"

#include <set>

namespace {

// Exercises cropping, tiling, depth conversion and colour parsing, then the quantiser, which is
// reached through dib_convert() from 24 bpp to a paletted depth. This helper reads one palette
// index with the leftmost pixel in a byte's high bits, so the same checks serve 1, 4 and 8 bpp.
int index_at(const tdib& dib, int x, int y)
{
    return read_field(dib.row(y), x, dib.bpp, msb_first);
}

TEST(Image, RefusesImpossibleDepthsAndSizes)
{
    EXPECT_FALSE(dib_create(8, 8, 2));
    EXPECT_FALSE(dib_create(65536, 65536, 8));
    const DibPtr dib = dib_create(8, 20, 8);
    EXPECT_FALSE(dib_convert(dib.get(), 2));
    EXPECT_FALSE(dib_crop(dib.get(), 3, 0, 3, 8, crop_whole_rectangle));
    // The width would be 2^32 - 1, which overflows a signed 32-bit subtraction.
    EXPECT_FALSE(dib_crop(dib.get(), INT32_MIN, 0, INT32_MAX, 1, crop_whole_rectangle));
    // The picture is 20 rows high, so not even one tile of 24 rows fits.
    EXPECT_FALSE(dib_tile(dib.get(), 8, 24));
}

TEST(Image, CropsAnywhereAtEveryPalettedDepth)
{
    const DibPtr deep = paletted_picture(13, 5, [](int x, int y) { return x * x / 3 + y; });
    for (int bpp : {1, 4, 8}) {
        const DibPtr dib = dib_convert(deep.get(), bpp);
        // The 11-pixel window slides from wholly left of the picture to wholly right of it, and so
        // starts at every bit position within a byte.
        for (int left = -20; left < 20; ++left) {
            // The corners are passed in reverse, lower right first, and the crop has to put them
            // in order.
            const DibPtr part = dib_crop(dib.get(), left + 11, 7, left, -2, crop_whole_rectangle);
            for (int y = -2; y < 7; ++y)
                for (int x = left; x < left + 11; ++x) {
                    const bool inside = x >= 0 && x < 13 && y >= 0 && y < 5;
                    // Going to fewer bits keeps an index's low bits: 52 becomes 4 at 4 bpp and 0
                    // at 1 bpp. Pixels outside the picture read as 0.
                    ASSERT_EQ(index_at(*part, x - left, y + 2), inside ? index_at(*deep, x, y) % (1 << bpp) : 0);
                }
        }
        EXPECT_EQ(dib_crop(dib.get(), -4, -4, 99, 99, crop_inside_picture)->pixels, dib->pixels);
    }
}

TEST(Image, TilesInReadingOrderAndBack)
{
    // Only 2 x 2 whole tiles fit into 19 x 20 pixels. The 3 columns and 4 rows left over are
    // dropped.
    const DibPtr dib = paletted_picture(19, 20, [](int x, int y) { return y / 8 * 2 + x / 8; });
    const DibPtr column = dib_tile(dib.get(), 8, 8);
    ASSERT_EQ(column->height, 32);
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(index_at(*column, 7, y), y / 8);
    EXPECT_EQ(dib_tile(column.get(), 16, 8)->pixels, dib_crop(dib.get(), 0, 0, 16, 16, crop_inside_picture)->pixels);
    EXPECT_EQ(dib_tile(dib.get(), 8, 8, 3)->height, 24);
}

TEST(Image, WidensAndParsesColors)
{
    // The pixels are 0x7C00 and 0x0421. Five bits widen by repeating their top bits below, so 31
    // becomes 255 and 1 becomes 8.
    const uint8_t pixels[] = {0x00, 0x7C, 0x21, 0x04};
    EXPECT_EQ(dib_convert(dib_create(2, 1, 16, pixels).get(), 32)->pixels, (Bytes{0, 0, 255, 255, 8, 8, 8, 255}));
    EXPECT_EQ(parse_color("0x001F"), 0xFF0000u);
    EXPECT_EQ(parse_color("0001F"), 0x00001Fu);
}

TEST(Quantizer, KeepsColorsWhileEntriesAreFree)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        // Neighbouring bright cells, whose variance is tiny beside their moments.
        DibPtr dib = paletted_picture(240, 160, [&](int, int) { return random() % 400 ? 0 : random() % 16; });
        // Steps of 8 put each of the 16 colours into a cell of its own. With 16 entries at 4 bpp,
        // no two cells need to share one, so the round trip must be exact.
        for (int i = 0; i < 16; ++i)
            dib->palette[i] = make_color(255 - i % 4 * 8, 255 - i / 4 * 8, 248 + random() % 8);
        const DibPtr source = dib_convert(dib.get(), 24);
        ASSERT_EQ(dib_convert(dib_convert(source.get(), 4).get(), 24)->pixels, source->pixels);
    }
}

TEST(Quantizer, GivesEachOccupiedCellOneMeanAndLeavesTheRestBlack)
{
    // Blue, green, red: the first two share a cell at 5 bits per channel.
    const uint8_t pixels[] = {10, 10, 10, 14, 13, 12, 0, 0, 200, 200, 0, 0};
    const DibPtr result = dib_convert(dib_create(4, 1, 24, pixels).get(), 8);
    ASSERT_TRUE(result);
    const uint8_t* labels = result->row(0);
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_EQ(std::set<int>(labels, labels + 4).size(), 3u);
    // Means are rounded down: green is (10 + 13) / 2 = 11.5, which gives 11.
    EXPECT_EQ(result->palette[labels[0]], make_color(11, 11, 12));
    EXPECT_EQ(result->palette[labels[2]], make_color(200, 0, 0));
    EXPECT_EQ(result->palette[labels[3]], make_color(0, 0, 200));
    EXPECT_EQ(std::count(result->palette.begin(), result->palette.end(), 0u), 253);
}

TEST(Quantizer, SumsMillionsOfBrightPixels)
{
    // One channel sums to 9,000,000 * 255 = 2,295,000,000, more than a signed 32-bit integer
    // holds, and the squares sum to far more.
    const DibPtr white = dib_create(3000, 3000, 24);
    std::fill(white->pixels.begin(), white->pixels.end(), 0xFF);
    const DibPtr result = dib_convert(white.get(), 8);
    EXPECT_EQ(result->palette[0], 0xFFFFFFu);
    EXPECT_EQ(result->palette[1], 0u);
}

} // namespace
