// Picture files, and the external tileset, which lives in one.
#include "fixtures.h"

#include "gui/image_files.h"

namespace {

// Writes pictures to disk through FreeImage, reads them back, and runs exports whose tileset is
// such a file. The constructor installs the loader and the saver, so each test starts with file
// access in place. Exports in one test meet only through the tileset's path, which makes their
// order matter: a later one finds the tiles that an earlier one added.
class ImageFiles : public ConverterTest {
protected:
    ImageFiles()
    {
        set_image_loader(load_image_file);
        set_image_saver(save_image_file);
    }

    static tconvsettings sharing(const char* path, const Bytes& tiles)
    {
        tconvsettings settings = map_settings(solid_tiles(tiles), 4);
        settings.gfx_flags.external_tileset = true;
        settings.ext_tileset.path = path;
        return settings;
    }

    static void save_and_free(FIBITMAP* bitmap, const char* path)
    {
        EXPECT_TRUE(FreeImage_Save(FreeImage_GetFIFFromFilename(path), bitmap, path));
        FreeImage_Unload(bitmap);
    }
};

TEST_F(ImageFiles, RoundTrips)
{
    const DibPtr picture = tiled_picture(24, 16, 16);
    for (const auto& [path, bpp] : {std::pair{"a.bmp", 1},
                                    {"b.bmp", 16},
                                    {"c.png", 4},
                                    {"d.png", 32},
                                    {"e.gif", 8},
                                    {"f.tga", 8},
                                    {"g.bmp", 24}}) {
        // Both sides are compared at 24 bpp, so a format may return another depth as long as the
        // colours survive.
        const DibPtr saved = dib_convert(picture.get(), bpp);
        ASSERT_TRUE(dib_save(saved.get(), path)) << path;
        const DibPtr loaded = dib_load(path);
        ASSERT_TRUE(loaded) << path;
        EXPECT_EQ(dib_convert(loaded.get(), 24)->pixels, dib_convert(saved.get(), 24)->pixels) << path;
    }
}

TEST_F(ImageFiles, PixelsAreNotJudgedByDepthAlone)
{
    // Full red is 0xF800 with 5-6-5 bits, but 0x7C00 in the 5-5-5 layout that the loaded picture
    // must have.
    FIBITMAP* red = FreeImage_Allocate(2, 1, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
    store_u16(FreeImage_GetBits(red), 0xF800);
    save_and_free(red, "565.bmp");
    EXPECT_EQ(load_u16(dib_load("565.bmp")->row(0)), 0x7C00);
    // This one has 16 bits per pixel as well, but they are grey levels and not packed colours, so
    // loading must refuse it.
    save_and_free(FreeImage_AllocateT(FIT_UINT16, 2, 2), "grey.png");
    EXPECT_FALSE(dib_load("grey.png"));
}

TEST_F(ImageFiles, ExportsShareATileset)
{
    tconvsettings first = sharing("set.bmp", {1, 2}), second = sharing("set.bmp", {3, 2, 1});
    ASSERT_TRUE(run_conversion_with_tileset(first) && run_conversion_with_tileset(second));
    // The first export leaves blank, 1 and 2 in the file. The second finds 2 and 1 there and adds
    // 3 as the fourth tile.
    EXPECT_EQ(halfwords(second.map), (std::vector{3, 2, 1}));
    EXPECT_EQ(dib_load("set.bmp")->pixels, dib_tile(solid_tiles({0, 1, 2, 3}).get(), 8, 8)->pixels);

    // A sheet made by hand need not begin with a blank tile: 7 and 2 keep the numbers 0 and 1, and
    // the missing blank is added as 2.
    ASSERT_TRUE(dib_save(dib_convert(solid_tiles({7, 2}).get(), 4).get(), "sheet.png"));
    tconvsettings from_sheet = sharing("sheet.png", {2, 7, 0});
    ASSERT_TRUE(run_conversion_with_tileset(from_sheet));
    EXPECT_EQ(halfwords(from_sheet.map), (std::vector{1, 0, 2}));
}

TEST_F(ImageFiles, AnUnusableTilesetFailsTheExport)
{
    write("damaged.bmp", "BM, but no picture");
    for (const char* path : {"damaged.bmp", "missing/set.bmp", "read-only-format.pcx"}) {
        tconvsettings settings = sharing(path, {1});
        EXPECT_FALSE(run_conversion_with_tileset(settings)) << path;
    }
    // A file that cannot be read as a picture must not be overwritten with a new tileset.
    EXPECT_EQ(read("damaged.bmp"), "BM, but no picture");
}

} // namespace
