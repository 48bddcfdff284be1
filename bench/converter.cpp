// Measures skarmo's export of a large map against the time that FreeImage needs just to load the picture. Works in the
// current folder.
#include "export/conversion.h"
#include "gui/image_files.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

// The picture is `side` by `side` pixels, and random_map needs `side` to be a multiple of
// tile_side.
constexpr int side = 1024, distinct_tiles = 900;
constexpr char picture_path[] = "map.png";

DibPtr random_map()
{
    // A default-constructed mt19937 starts from a fixed seed, so each run of the program measures
    // the same map.
    std::mt19937 random;
    Bytes tiles(distinct_tiles * tile_side * tile_side);
    // Values stay below 16 to fit the 4 bits per pixel that export_map asks for.
    std::generate(tiles.begin(), tiles.end(), [&] { return random() % 16; });
    DibPtr column = dib_create(tile_side, side * side / tile_side, 8);
    // One copy fills tile_side rows at once, which relies on the rows of this narrow 8-bit column
    // lying next to each other without padding.
    for (int y = 0; y < column->height; y += tile_side)
        std::copy_n(&tiles[random() % distinct_tiles * tile_side * tile_side], tile_side * tile_side, column->row(y));
    return dib_tile(column.get(), side, tile_side);
}

bool load()
{
    FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, picture_path);
    // Noted before the unload, after which the pointer no longer stands for a picture.
    const bool loaded = bitmap;
    FreeImage_Unload(bitmap);
    return loaded;
}

bool export_map(const tdib& picture)
{
    tconvsettings settings;
    // The settings get a copy, since the same picture serves all ten runs; the time of copying
    // counts as part of the export.
    settings.src_dib = dib_clone(&picture);
    settings.dst_path = "map.c";
    settings.file_flags.header = true;
    settings.gfx_bpp = 4;
    settings.gfx_flags.exported = settings.map_flags.exported = settings.pal_flags.exported = true;
    settings.map_flags.reduce = settings.map_flags.reduce_flips = settings.map_flags.reduce_banks = true;
    settings.pal_end = 256;
    return run_conversion(settings);
}

// The processor time of the best run.
double milliseconds(auto work)
{
    // Starts above any real run, so the first one replaces it.
    double best = 1e9;
    for (int run = 0; run < 10; ++run) {
        const std::clock_t start = std::clock();
        if (!work()) {
            std::fputs("the converter's benchmark failed\n", stderr);
            std::exit(1);
        }
        best = std::min(best, 1000.0 * (std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

} // namespace

int main()
{
    const DibPtr picture = random_map();
    // Written before the timing starts, because load reads this file back.
    save_image_file(picture.get(), picture_path);
    const double loading = milliseconds(load);
    const double exporting = milliseconds([&] { return export_map(*picture); });
    std::printf("\nA %d x %d map of %d distinct tiles\n", side, side, distinct_tiles);
    std::printf("  %-44s%8.3f / %7.3f ms = %6.2f   at most 3\n", "skarmo's export to C / FreeImage's PNG load",
                exporting, loading, exporting / loading);
}
