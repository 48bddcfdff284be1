// Validation turns whatever the user chose into settings that the later steps can take on trust.
#include "export/conversion.h"

#include "export/log.h"
#include "export/text.h"
#include "image/bits.h"

#include <algorithm>
#include <utility>

namespace {

// Checks the settings and repairs them in place; what can't be repaired fails with a logged
// reason, and changes made up to then stay. validate_settings runs the steps, and their order
// matters. validate_depth comes before the steps that read gfx_bpp, the bitmap flag or the map
// flags, since it may rewrite all three. The metatile sizes are brought to at least 1 before the
// area is aligned to them.
bool validate_names(tconvsettings& settings)
{
    if (settings.src_path.value_or("").empty() && settings.dst_path.empty())
        return log_failure("  No input or output paths. Validation failed.\n");
    // From here on src_path holds a value, so the dereferences below are valid even when only a
    // dst path was given.
    if (!settings.src_path) {
        settings.src_path = "";
        log_message(log_warning, "  No explicit src path.\n");
    }
    if (settings.dst_path.empty()) {
        // Only the file name is borrowed: "art/level.png" gives "level.png", so the output does
        // not land in the source's folder.
        settings.dst_path = path_file_name(*settings.src_path);
        log_message(log_warning, "  No explicit dst path. Borrowing from src path.\n");
    }
    // The output type decides the extension, also for a path that the user gave in full.
    settings.dst_path = replace_extension(settings.dst_path, output_extensions[settings.file_flags.type]);
    // A path that names only a folder would be written as the hidden file ".c" and its ".h".
    if (path_title(settings.dst_path).empty())
        return log_failure("  No output file name. Validation failed.\n");

    if (settings.symbol.empty()) {
        // In append mode several sources can share one output. Named after the output they would
        // all get the same symbol, and each export would replace the block of the one before.
        const bool append = settings.file_flags.append;
        settings.symbol = path_title(append ? *settings.src_path : settings.dst_path);
        log_message(log_warning, "  No explicit symbol name. In %s mode, so using %s title.\n",
                    append ? "append" : "overwrite", append ? "src" : "dst");
    }
    // This also applies to a symbol that the user chose: "my-tiles" becomes "my_tiles". The output
    // code puts the symbol into C and assembler text as it stands.
    settings.symbol = make_identifier(settings.symbol);
    if (settings.symbol.empty())
        return log_failure("  No symbol name. Validation failed.\n");
    return true;
}

bool validate_depth(tconvsettings& settings)
{
    switch (settings.gfx_bpp) {
    case 0: settings.gfx_bpp = 8; break;
    case 1:
    case 2:
    case 4:
    case 8: break;
    case 16:
    case 24:
    case 32:
        // True colour is exported as a 16-bit bitmap, whatever the source depth. It has no use for
        // a map or a palette, so requests for them are dropped and not refused.
        settings.gfx_bpp = 16;
        settings.gfx_flags.bitmap = true;
        settings.map_flags = {};
        settings.pal_flags.exported = false;
        break;
    default: return log_failure("  Bad bpp (%d).\n", settings.gfx_bpp);
    }
    // At 8 bpp and below the bitmap flag and the map flags are still as the user set them, so both
    // can be on here.
    if (settings.gfx_flags.bitmap && settings.map_flags.exported)
        return log_failure("  Option mismatch: Can't map true-color bitmaps.\n");
    return true;
}

void validate_append_mode(FileFlags& file)
{
    if (file.type != output_binary)
        return;
    file.append = false;
    log_message(log_warning, "  Can't append to binary files. Switching to override mode.\n");
}

// Tiles may be merged only where the map entry can tell them apart again.
void validate_reduction(MapFlags& map, int bpp)
{
    if (map.layout == layout_affine && (map.reduce_flips || map.reduce_banks)) {
        map.reduce_flips = map.reduce_banks = false;
        log_message(log_warning, "  Map: affine maps have no flips or palette banks. Not reducing for them.\n");
    }
    // A depth of 0 has already become 8 here, so a request to merge palette banks is dropped for
    // the default depth too.
    if (bpp == 8 && map.reduce_banks) {
        map.reduce_banks = false;
        log_message(log_warning, "  Map: 8bpp tiles have no palette banks. Not reducing for them.\n");
    }
}

// The offset moves every entry of the map, so it must leave at least its first tile inside the map's range.
bool validate_tile_offset(const tconvsettings& settings)
{
    // With 10 index bits the limit is 1024, and offsets 0 to 1023 pass. Without a map the offset
    // is not checked.
    const int limit = 1 << tile_index_bits(settings.map_flags.layout);
    if (!settings.map_flags.exported || (settings.tile_offset >= 0 && settings.tile_offset < limit))
        return true;
    return log_failure("  Map: tile offset (%d) is outside the map's range (0 to %d). Validation failed.\n",
                       settings.tile_offset, limit - 1);
}

// A true-colour source has no colours yet: its palette comes from the quantiser.
void validate_palette_range(int& start, int& end, int colors)
{
    // Swapping comes first, so that the clamps below can rely on start <= end.
    if (start > end) {
        log_message(log_warning, "  Palette: start (%d) > end (%d): swapping.\n", start, end);
        std::swap(start, end);
    }
    if (start < 0) {
        log_message(log_warning, "  Palette: start (%d) < 0. Clamping to 0.\n", start);
        start = 0;
        // A range wholly below zero, such as -5 to -2, ends as 0 to 0.
        end = std::max(end, 0);
    }
    // The end may equal the number of colours, as it stands one past the last entry.
    if (colors != 0 && end > colors) {
        log_message(log_warning, "  Palette: end (%d) > #colors (%d). Clamping to %d.\n", end, colors, colors);
        end = colors;
    }
    // This happens when the whole range lies beyond the palette. With 256 colours, 300 to 400
    // first becomes 300 to 256 and then the empty range 256 to 256.
    if (start > end) {
        log_message(log_warning, "  Palette: start (%d) > end (%d). Clamping to %d.\n", start, end, end);
        start = end;
    }
}

void validate_palette(tconvsettings& settings)
{
    const int colors = static_cast<int>(settings.src_dib->palette.size());
    if (settings.pal_flags.exported)
        validate_palette_range(settings.pal_start, settings.pal_end, colors);
    // With 16 colours the last valid index is 15, so 16 is ignored. Without a palette there is
    // nothing to compare with, and the index stays.
    if (settings.pal_flags.use_trans_index && colors != 0 && settings.pal_trans_index >= colors) {
        log_message(log_warning, "  Palette: transparent index (%d) >= #colors (%d). Ignoring it.\n",
                    settings.pal_trans_index, colors);
        settings.pal_flags.use_trans_index = false;
        settings.pal_trans_index = 0;
    }
}

bool validate_metatiles(tconvsettings& settings)
{
    // Zero and negative sizes become 1. The remainders below, the alignment and the sizes in the
    // info block all divide by these values or multiply with them.
    const int width = settings.meta_width = std::max(settings.meta_width, 1);
    const int height = settings.meta_height = std::max(settings.meta_height, 1);
    // With a side of 32, 2x4 metatiles pass, while a width of 3 leaves a remainder of 2 and fails.
    // alignment_unit relies on this: whole screen blocks then hold whole metatiles.
    if (settings.map_flags.layout == layout_screen_blocks && (screen_block_side % width || screen_block_side % height))
        return log_failure("  Option mismatch: %dx%d metatiles don't fit a screen block.\n", width, height);
    return true;
}

// The area grows to whole pieces of the largest size that it will be cut into.
int64_t alignment_unit(const tconvsettings& settings, int meta_size)
{
    if (settings.gfx_flags.bitmap)
        return 1;
    // With 8-pixel tiles and 32-tile blocks this is 256 pixels; for a flat map with metatiles two
    // tiles wide it is 16. The product is taken in 64 bits because a metatile size has no upper
    // limit here.
    return int64_t{tile_side} * (settings.map_flags.layout == layout_screen_blocks ? screen_block_side : meta_size);
}

bool align_span(int start, int& end, int64_t unit)
{
    // Only the end moves, and the length is what gets rounded: 5 to 20 with a unit of 8 has length
    // 15, which becomes 16, so the end is 21. In 64 bits a negative start can't overflow the
    // subtraction.
    const int64_t length = round_up(int64_t{end} - start, unit);
    // Both tests are needed: with a negative start the end can fit an int while the length does
    // not.
    if (!std::in_range<int>(length) || !std::in_range<int>(start + length))
        return log_failure("  Area: too large. Validation failed.\n");
    end = static_cast<int>(start + length);
    return true;
}

void order_edges(int& first, int& second, const char* first_name, const char* second_name)
{
    if (first <= second)
        return;
    log_message(log_warning, "  Area: %s (%d) > %s (%d). Swapping.\n", first_name, first, second_name, second);
    std::swap(first, second);
}

bool validate_area(tconvsettings& settings)
{
    order_edges(settings.area_left, settings.area_right, "left", "right");
    order_edges(settings.area_top, settings.area_bottom, "top", "bottom");
    // A right edge of 0 stands for the image's width. It is tested after the swap, so left 8 and
    // right 0 give 0 to 8, while 0 and 0 give the full width.
    if (settings.area_right == 0)
        settings.area_right = settings.src_dib->width;
    if (settings.area_bottom == 0)
        settings.area_bottom = settings.src_dib->height;
    return validate_metatiles(settings) &&
           align_span(settings.area_left, settings.area_right, alignment_unit(settings, settings.meta_width)) &&
           align_span(settings.area_top, settings.area_bottom, alignment_unit(settings, settings.meta_height));
}

} // namespace

bool validate_settings(tconvsettings& settings)
{
    log_message(log_status, "Validatating qz.\n");
    // validate_palette and validate_area use src_dib without a test of their own.
    if (!settings.src_dib)
        return log_failure("  No input bitmap. Validation failed.\n");
    if (!settings.file_flags.prepare_only && !validate_names(settings))
        return false;
    if (!validate_depth(settings))
        return false;
    validate_reduction(settings.map_flags, settings.gfx_bpp);
    if (!validate_tile_offset(settings))
        return false;
    validate_append_mode(settings.file_flags);
    validate_palette(settings);
    // The area matters only to tiles, bitmaps and maps, so an export of the palette alone can't
    // fail over it.
    if ((settings.gfx_flags.exported || settings.map_flags.exported) && !validate_area(settings))
        return false;
    log_message(log_status, "Validation succeeded.\n");
    return true;
}
