// Validation and preparation. Where it can, the console's display judges the result.
#include "console.h"
#include "fixtures.h"

#include "export/text.h"

namespace {

using Validation = ConverterTest;
using Preparation = ConverterTest;
using Values = std::vector<int>;

// Prepares blocks in memory and checks them either on the emulated display or entry by entry. This
// helper takes its settings by value, converts them, draws them and compares each screen pixel
// with the source at 16 bpp, where red and blue are the other way round than on the console. The
// picture must cover 240 x 160 pixels from (left, top), as the rows are read without a bounds
// check. The later tests cover numbering, limits, transparency and the repair or refusal of
// settings.
void expect_shown_like_source(tconvsettings settings, int left = 0, int top = 0)
{
    ASSERT_TRUE(run_conversion(settings));
    const DibPtr source = dib_convert(settings.src_dib.get(), 16);
    const std::vector<uint16_t> screen = draw_on_console(settings, left, top);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(screen[y * screen_width + x], swap_red_and_blue(load_u16(source->row(top + y) + 2 * (left + x))))
                << "at " << x << ", " << y;
}

tconvsettings with_layout(MapLayout layout, tconvsettings settings)
{
    settings.map_flags.layout = layout;
    return settings;
}

TEST_F(Preparation, TheConsoleShowsFlatMaps)
{
    expect_shown_like_source(map_settings(tiled_picture(256, 256, 16), 4));
    expect_shown_like_source(map_settings(tiled_picture(256, 256, 3), 8));
    // The source has 15 colours, few enough for the entries of one 4-bpp bank, so even a quantised
    // picture must match exactly.
    expect_shown_like_source(map_settings(dib_convert(tiled_picture(256, 160, 1).get(), 24), 4));
    // One tile for each of the 32 x 20 cells makes 640 tiles, or 20,480 bytes, which end well
    // before the map at 0xC000 in video memory.
    tconvsettings unreduced = map_settings(tiled_picture(256, 160, 16), 4);
    unreduced.map_flags.reduce = false;
    expect_shown_like_source(std::move(unreduced));
}

// Tiles of different banks are not merged then, but each entry still names its tile's bank.
TEST_F(Preparation, ReductionWithoutBanksKeepsTheBanks)
{
    tconvsettings settings = map_settings(tiled_picture(256, 256, 4), 4);
    settings.map_flags.reduce_banks = false;
    expect_shown_like_source(std::move(settings));
    // An index's high four bits are the bank and its low four the colour within it. 0x31 and 0x11
    // therefore have equal 4-bpp pixels, yet become tiles 1 and 2, while the second 0x31 finds
    // tile 1 again. The bank stands in an entry's top four bits: 0x3001.
    tconvsettings flipped_only = map_settings(solid_tiles({0x31, 0x11, 0x31, 0x12}), 4);
    flipped_only.map_flags.reduce_banks = false;
    ASSERT_TRUE(run_conversion(flipped_only));
    EXPECT_EQ(halfwords(flipped_only.map), (Values{0x3001, 0x1002, 0x3001, 0x1003}));

    // At 8 bpp the same pixels are colours of their own, and no entry has a bank.
    for (const bool reduce : {false, true}) {
        tconvsettings whole_colours = map_settings(solid_tiles({0x31, 0x11, 0x31, 0x12}), 8);
        whole_colours.map_flags.reduce = reduce;
        ASSERT_TRUE(run_conversion(whole_colours));
        // A reduced set starts with a blank tile, so its first new tile is 1. Without reduction
        // each cell has its own tile, counted from 0.
        EXPECT_EQ(halfwords(whole_colours.map), reduce ? (Values{1, 2, 1, 3}) : (Values{0, 1, 2, 3}));
    }
}

TEST_F(Preparation, TheConsoleShowsScreenBlocksAndAffineMaps)
{
    // The view spans 130 to 370 across and 170 to 330 down, so it crosses the border at 256 both
    // ways and shows parts of all four screen blocks.
    expect_shown_like_source(with_layout(layout_screen_blocks, map_settings(tiled_picture(504, 400, 16), 4)), 130, 170);
    expect_shown_like_source(with_layout(layout_affine, map_settings(tiled_picture(256, 256, 3), 8)), 9, 90);
}

TEST_F(Preparation, TheConsoleShowsBitmaps)
{
    expect_shown_like_source(map_settings(dib_convert(tiled_picture(240, 160, 16).get(), 32), 24));
    tconvsettings paletted = map_settings(tiled_picture(240, 160, 16), 8);
    paletted.gfx_flags.bitmap = true;
    // A bitmap cannot have a map: validation refuses the two together.
    paletted.map_flags = {};
    expect_shown_like_source(std::move(paletted));
}

TEST_F(Preparation, TakesTheFirstMatchAndTheFirstFlip)
{
    // A dot in each corner, then a bar at the top and at the bottom, which either of two flips would match.
    const auto picture = [](int x, int y) {
        const int tile = x / 8;
        // The first four tiles have their dot at (0, 0), (7, 0), (0, 7) and (7, 7), which are the
        // plain tile and its horizontal, vertical and double flips. The next two have a bar of
        // colour 1 in bank 3, in row 0 and then in row 7, and the last is blank.
        return tile < 4 ? x % 8 == tile % 2 * 7 && y == tile / 2 * 7 : tile < 6 ? 0x31 * (y == tile % 2 * 7) : 0;
    };
    tconvsettings settings = map_settings(paletted_picture(56, 8, picture), 4);
    ASSERT_TRUE(run_conversion(settings));
    // The lower bar equals the upper one flipped vertically or both ways. The vertical flip alone
    // is expected, hence 0x3802 and not 0x3C02.
    EXPECT_EQ(halfwords(settings.map), (Values{1, 0x401, 0x801, 0xC01, 0x3002, 0x3802, 0}));
    EXPECT_EQ(settings.gfx.size(), 3u * 32);
}

// The tiles are loaded from the offset on, a reduced set's blank tile among them, so every entry moves.
TEST_F(Preparation, OffsetsMoveEveryEntry)
{
    for (const bool reduce : {false, true}) {
        tconvsettings settings = map_settings(solid_tiles({1, 1, 0x21, 0}), 4);
        settings.map_flags.reduce = reduce;
        settings.tile_offset = 16;
        ASSERT_TRUE(run_conversion(settings));
        // Reduced, the set is a blank and one solid tile, loaded at 16 and 17, and 0x2011 is tile
        // 17 in bank 2. Unreduced, the four cells are tiles 16 to 19, and the third, 18, has bank
        // 2.
        EXPECT_EQ(halfwords(settings.map), reduce ? (Values{17, 17, 0x2011, 16}) : (Values{16, 17, 0x2012, 19}));
    }
    EXPECT_FALSE(logged("ERROR"));
}

TEST_F(Preparation, RefusesAnOffsetPastTheMapsRange)
{
    // Four unreduced tiles are numbered 0 to 3, so the last entry decides: 1020 + 3 = 1023 just
    // fits into ten bits, and 252 + 3 = 255 into a byte.
    for (const auto& [layout, offset, passes] : {std::tuple{layout_flat, 1020, true},
                                                 {layout_flat, 1021, false},
                                                 {layout_affine, 252, true},
                                                 {layout_affine, 253, false}}) {
        tconvsettings settings = with_layout(layout, map_settings(solid_tiles({1, 2, 3, 4}), 8));
        settings.map_flags.reduce = false;
        settings.tile_offset = offset;
        EXPECT_EQ(run_conversion(settings), passes) << offset;
        if (passes) { // an affine entry is a byte
            EXPECT_EQ(layout == layout_affine ? settings.map.back() : halfwords(settings.map).back(),
                      layout == layout_affine ? 255 : 1023);
        }
    }
    EXPECT_TRUE(logged("ERROR:   Tile offset 1021 moves tile 3 past this map's range (0 to 1023).\n"));
    EXPECT_TRUE(logged("ERROR:   Tile offset 253 moves tile 3 past this map's range (0 to 255).\n"));
}

TEST_F(Preparation, MetaMapsExpandToThePlainMap)
{
    const DibPtr part = tiled_picture(64, 32, 4);
    auto make = [&](int meta_width, int meta_height) {
        // The picture is the same 64 pixels twice side by side, so its right half must reuse the
        // meta-tiles of its left half.
        auto settings = map_settings(paletted_picture(128, 32, [&](int x, int y) { return part->row(y)[x % 64]; }), 4);
        settings.meta_width = meta_width;
        settings.meta_height = meta_height;
        // One set for both, since tiles are numbered in the order they are met.
        settings.gfx_flags.external_tileset = true;
        settings.ext_tileset.tileset = dib_tile(part.get(), 8, 8);
        EXPECT_TRUE(run_conversion(settings));
        return settings;
    };
    const tconvsettings meta = make(4, 2);
    const Values plain = halfwords(make(1, 1).map), groups = halfwords(meta.map), meta_map = halfwords(meta.meta);
    ASSERT_EQ(meta_map, (Values{0, 1, 0, 1, 2, 3, 2, 3}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(groups[meta_map[y / 2 * 4 + x / 4] * 8 + y % 2 * 4 + x % 4], plain[y * 16 + x]);

    // The two meta-tiles differ only in the bank of their second tile. With meta_banks that bank
    // goes into the meta-map entry, 0x2000 or 0x5000, and both share meta-tile 0. The blank tile
    // next to it looks the same in every bank and does not prevent this.
    tconvsettings banked = map_settings(solid_tiles({0, 0x21, 0, 0x51}), 4);
    banked.meta_width = 2;
    banked.map_flags.meta_banks = true;
    ASSERT_TRUE(run_conversion(banked));
    EXPECT_EQ(halfwords(banked.map), (Values{0, 0x2001}));
    EXPECT_EQ(halfwords(banked.meta), (Values{0x2000, 0x5000}));
}

TEST_F(Preparation, FailsWhenATileIndexDoesNotFit)
{
    // The tiles are all alike, and only because reduction is off does each count. Indices start at
    // 0, so exactly `limit` tiles still fit.
    for (const auto& [layout, limit] : {std::pair{layout_flat, 1024}, {layout_affine, 256}})
        for (int tiles : {limit, limit + 1}) {
            tconvsettings settings = with_layout(layout, map_settings(solid_tiles(Bytes(tiles)), 8));
            settings.map_flags.reduce = false;
            EXPECT_EQ(run_conversion(settings), tiles == limit);
        }
    EXPECT_TRUE(logged("ERROR:   Too many tiles"));
}

TEST_F(Preparation, Transparency)
{
    auto bitmap = [](int source_bpp, int bpp) {
        DibPtr picture = paletted_picture(4, 1, [](int x, int) { return x; });
        // Blue, green, nearly magenta and red. pal_end leaves red out of the exported palette,
        // though a pixel uses it.
        picture->palette = {0x0000F8, 0x00F800, 0xFA05FA, 0xF80000};
        picture->palette.resize(256);
        tconvsettings settings = map_settings(dib_convert(picture.get(), source_bpp), bpp);
        settings.gfx_flags.bitmap = true;
        settings.map_flags = {};
        settings.pal_end = 3;
        return settings;
    };

    tconvsettings by_index = bitmap(8, 16);
    by_index.pal_flags.use_trans_index = true;
    by_index.pal_trans_index = 1;
    ASSERT_TRUE(run_conversion(by_index));
    // Bit 15 marks an opaque pixel. Green, index 1, is the transparent one and lacks it: 0x03E0.
    EXPECT_EQ(halfwords(by_index.gfx), (Values{0xFC00, 0x03E0, 0xFC1F, 0x801F}));

    tconvsettings by_color = bitmap(4, 4);
    by_color.gfx_flags.use_trans_color = true;
    // The palette holds 0xFA05FA, which equals this colour only at five bits per channel, and that
    // must be enough to find entry 2.
    by_color.trans_color = 0xFF00FF;
    ASSERT_TRUE(run_conversion(by_color));
    // The transparent entry 2 changes places with entry 0, and the pixels follow, so 0, 1, 2, 3
    // become 2, 1, 0, 3. The left pixel is in the low four bits, which gives 0x12, 0x30. Both
    // blocks are then filled with zeros to whole words.
    EXPECT_EQ(by_color.gfx, (Bytes{0x12, 0x30, 0, 0}));
    EXPECT_EQ(halfwords(by_color.pal), (Values{0x7C1F, 0x03E0, 0x7C00, 0}));

    // Black is not in the picture, only in the entries that the quantiser left unused.
    tconvsettings absent = bitmap(24, 2);
    absent.gfx_flags.use_trans_color = true;
    ASSERT_TRUE(run_conversion(absent));
    EXPECT_FALSE(absent.pal_flags.use_trans_index);
}

TEST_F(Preparation, APaletteNeedsNoTiles)
{
    tconvsettings settings = map_settings(dib_create(4, 4, 24), 8);
    settings.gfx_flags = {};
    settings.map_flags = {};
    settings.area_right = settings.area_bottom = 4;
    settings.pal_start = 200;
    // The end is cut to the 256 colours there are, which leaves 56 entries of two bytes.
    settings.pal_end = 300;
    ASSERT_TRUE(run_conversion(settings));
    EXPECT_EQ(settings.pal.size(), 2u * 56);
}

TEST_F(Validation, RepairsSettings)
{
    tconvsettings settings = map_settings(dib_create(100, 50, 4), 0);
    settings.file_flags = {.type = output_gas};
    settings.src_path = "art.d/3d-tiles.png";
    settings.meta_width = 2;
    // The bounds are the wrong way round and both lie past the 16 colours of a 4-bpp picture. They
    // are exchanged first, so the warning names 300 as the end, and then both become 16. The
    // transparent index 200 lies outside as well, so its use is switched off.
    settings.pal_start = 300;
    settings.pal_end = settings.pal_trans_index = 200;
    settings.pal_flags.use_trans_index = true;
    ASSERT_TRUE(validate_settings(settings));
    // Meta-tiles are 16 x 8 pixels here, so the area grows from 100 x 50 to 112 x 56. The file
    // name loses its folder and gets the type's extension, and the symbol has underscores where an
    // identifier allows no digit or hyphen.
    EXPECT_EQ(format_text("%s %s %dx%d@%d meta %dx%d pal %d-%d", settings.dst_path.c_str(), settings.symbol.c_str(),
                          settings.area_right, settings.area_bottom, settings.gfx_bpp, settings.meta_width,
                          settings.meta_height, settings.pal_start, settings.pal_end),
              "3d-tiles.s _d_tiles 112x56@8 meta 2x1 pal 16-16");
    EXPECT_FALSE(settings.pal_flags.use_trans_index);
    EXPECT_TRUE(logged("WARNING:   Palette: end (300) > #colors (16). Clamping to 16.\n"));

    settings.file_flags = {.type = output_binary, .append = true};
    ASSERT_TRUE(validate_settings(settings));
    EXPECT_FALSE(settings.file_flags.append);
    EXPECT_TRUE(logged("Switching to override mode.\nSTATUS:"));
}

TEST_F(Validation, RejectsWhatItCannotRepair)
{
    // Each lambda spoils one aspect of settings that are otherwise valid. They capture nothing, so
    // they convert to the plain function pointers of the table.
    const std::pair<const char*, void (*)(tconvsettings&)> cases[] = {
        {"No input bitmap", [](tconvsettings& s) { s.src_dib.reset(); }},
        {"No input or output paths", [](tconvsettings& s) { s.file_flags.prepare_only = false; }},
        {"No output file name", [](tconvsettings& s) { s.file_flags.prepare_only = false, s.dst_path = "out/"; }},
        // In append mode the symbol comes from the source path, which is absent here.
        {"No symbol name", [](tconvsettings& s) { s.file_flags = {.append = true}, s.dst_path = "out/level.c"; }},
        {"Bad bpp (3)", [](tconvsettings& s) { s.gfx_bpp = 3; }},
        {"Option mismatch: Can't map", [](tconvsettings& s) { s.gfx_flags.bitmap = true; }},
        {"Option mismatch: 3x1", [](tconvsettings& s) { s.meta_width = 3; }},
        {"Area: too large", [](tconvsettings& s) { s.area_right = INT32_MAX; }},
        {"Map: tile offset (1024) is outside", [](tconvsettings& s) { s.tile_offset = 1024; }},
        {"Map: tile offset (-1) is outside", [](tconvsettings& s) { s.tile_offset = -1; }},
        {"Work-DIB creation failed", [](tconvsettings& s) { s.area_right = s.area_bottom = 65536; }},
    };
    for (const auto& [message, spoil] : cases) {
        // The layout matters for the 3x1 case: a screen block is 32 tiles wide, which 3 does not
        // divide, while a flat map accepts such meta-tiles.
        tconvsettings settings = with_layout(layout_screen_blocks, map_settings(solid_tiles({1}), 8));
        spoil(settings);
        EXPECT_FALSE(run_conversion(settings)) << message;
        // The log keeps growing through the loop, so each message in the table has to differ from
        // the others to prove its own case.
        EXPECT_TRUE(logged(std::string("ERROR:   ") + message));
    }
}

} // namespace
