// The order of the preparation steps, and the short ones: tiles, graphics and palette.
#include "export/prepare/prepare.h"

#include "export/compress/compress.h"
#include "export/log.h"
#include "image/bits.h"

#include <algorithm>

namespace {

// Takes the settings from source picture to finished blocks, with `work_dib` handed from step to
// step. The order is binding: tiles must be cut before the map can refer to them, and the map must
// come before the graphics because reduction replaces the work image with the smaller set. Each
// block is built and compressed locally and stored only when that has worked, and a failed step
// ends the run unless nothing exported depends on it.
bool retile(DibPtr& image, int tiles_across, int tiles_down, const char* step)
{
    const int64_t width = int64_t{tile_side} * tiles_across, height = int64_t{tile_side} * tiles_down;
    log_message(log_status, "  tiling to %jdx%jd tiles.\n", intmax_t{width}, intmax_t{height});
    DibPtr tiled = dib_tile(image.get(), static_cast<int>(width), static_cast<int>(height));
    if (!tiled)
        return log_failure("  %s tiling failed.\n", step);
    image = std::move(tiled);
    return true;
}

} // namespace

bool prepare_data(tconvsettings& settings)
{
    log_message(log_status, "Preparing data.\n");
    if (!make_work_dib(settings))
        return log_failure("  No work DIB D: .\n");
    // A bitmap keeps its rows of pixels, so it is neither cut into tiles nor mapped.
    if (!settings.gfx_flags.bitmap) {
        const bool tiles_needed = settings.gfx_flags.exported || settings.map_flags.exported;
        // A run that exports just the palette survives a failed cut, since the colours do not
        // depend on the order of the pixels.
        if (!prepare_tiles(settings) && tiles_needed)
            return false;
        if (settings.map_flags.exported && !prepare_map(settings))
            return false;
    }
    if (settings.gfx_flags.exported && !prepare_graphics(settings))
        return false;
    if (settings.pal_flags.exported && !prepare_palette(settings))
        return false;
    log_message(log_status, "Data preparation complete.\n");
    return true;
}

// Cutting from the largest piece to the smallest orders the tiles by screen block, then by meta-tile, then by row.
bool prepare_tiles(tconvsettings& settings)
{
    log_message(log_status, "Tile preparation.\n");
    DibPtr& image = settings.work_dib;
    // A screen block is 256 pixels wide, so a picture of 512 x 256 becomes a column of 256 x 512,
    // left half first.
    if (settings.map_flags.layout == layout_screen_blocks &&
        !retile(image, screen_block_side, screen_block_side, "SBB"))
        return false;
    if (settings.has_metatiles() && !retile(image, settings.meta_width, settings.meta_height, "meta"))
        return false;
    // This last cut is needed in any case: the map step reads each tile as 64 consecutive bytes,
    // which holds only for an image 8 pixels wide.
    if (!retile(image, 1, 1, "8x8"))
        return false;
    log_message(log_status, "Tile preparation complete.\n");
    return true;
}

bool prepare_graphics(tconvsettings& settings)
try {
    log_message(log_status, "Graphics preparation.\n");
    const Bytes& pixels = settings.work_dib->pixels;
    tdatablock block;
    // Pixels of 16 or 8 bits are exported as they stand; only an 8 bpp work image with a smaller
    // target depth is packed.
    if (settings.work_dib->bpp != 8 || settings.gfx_bpp == 8) {
        block = pixels;
    } else {
        log_message(log_status, "  Bitpacking: %d -> %d.\n", 8, settings.gfx_bpp);
        // The size is counted in bits and rounded up to whole 32-bit words: 64 pixels at 4 bpp
        // take 256 bits or 32 bytes, and 20 pixels at 1 bpp take 4 bytes.
        block.resize(round_up<size_t>(pixels.size() * settings.gfx_bpp, 32) / 8);
        bits_pack(block.data(), pixels.data(), pixels.size(), 8, settings.gfx_bpp, lsb_first);
    }
    if (!compress_block(block, settings.gfx_flags.compression))
        return false;
    settings.gfx = std::move(block);
    log_message(log_status, "Graphics preparation complete.\n");
    return true;
} catch (const std::bad_alloc&) {
    return log_failure("  Can't allocate graphics data.\n");
}

bool prepare_palette(tconvsettings& settings)
{
    log_message(log_status, "Palette preparation.\n");
    const std::vector<Color>& palette = settings.work_dib->palette;
    std::vector<uint16_t> entries;
    // The range is clipped to the palette's real size; a start at or past that end gives no
    // entries.
    for (size_t i = settings.pal_start; i < std::min<size_t>(settings.pal_end, palette.size()); ++i)
        entries.push_back(to_bgr555(palette[i]));
    // An odd count gets one more entry of 0, so that the block fills whole words: 5 colours become
    // 6 entries or 12 bytes.
    entries.resize(round_up<size_t>(entries.size(), 2));

    tdatablock block = halfword_block(entries);
    if (!compress_block(block, settings.pal_flags.compression))
        return false;
    settings.pal = std::move(block);
    log_message(log_status, "Palette preparation complete.\n");
    return true;
}

tdatablock halfword_block(std::span<const uint16_t> values)
{
    tdatablock block(values.size_bytes());
    for (size_t i = 0; i < values.size(); ++i)
        store_u16(&block[2 * i], values[i]);
    return block;
}
