// The map: one entry for each tile of the work image, in the order that tiling left them in.
#include "export/prepare/prepare.h"

#include "export/compress/compress.h"
#include "export/log.h"
#include "export/prepare/reduction.h"

namespace {

using Entries = std::vector<uint16_t>;

// Turns the column of tiles into map data in stages: references with full-width indices, then
// 16-bit entries, then, if asked for, groups of entries, and at last bytes. Indices stay wide
// until `encode` has checked them, so an oversized set gives an error and not wrapped numbers. The
// map and meta blocks are stored only after the last stage has succeeded, but reduction has by
// then already replaced the work image, and the external tileset if one is in use.
bool refer_to_reduced_tiles(tconvsettings& settings, std::vector<Reference>& map)
{
    const MapFlags& flags = settings.map_flags;
    log_message(log_status, "  Performing tile reduction: tiles%s%s\n", flags.reduce_flips ? ", flip" : "",
                flags.reduce_banks ? ", palette" : "");
    const bool shared = settings.gfx_flags.external_tileset;
    DibPtr& external = settings.ext_tileset.tileset;
    DibPtr set = reduce_tiles(map, *settings.work_dib, flags, shared ? external.get() : nullptr);
    if (!set)
        return log_failure("  creation of tile DIB failed.\n");
    // The set already begins with the external tiles, so it replaces them whole. The copy must
    // come before the move below, which empties `set`.
    if (shared)
        external = std::make_unique<tdib>(*set);
    settings.work_dib = std::move(set);
    return true;
}

void refer_to_every_tile(const tdib& tiles, std::vector<Reference>& map)
{
    log_message(log_status, "  No tile reduction.\n");
    // An entry's index is the tile's own position, so repeated tiles stay separate. Rows left over
    // below the last whole tile are ignored.
    for (int y = 0; y + tile_side <= tiles.height; y += tile_side)
        map.push_back({map.size(), tile_pal_bank(tiles.row(y))});
}

// The offset moves every entry, the first tile's too: the tiles are loaded from that tile on, the blank one of a
// reduced set among them.
bool encode(const std::vector<Reference>& references, int index_bits, const char* what, Entries& entries,
            int offset = 0)
{
    // With 10 bits the limit is 1024: index 1020 with offset 5 gives 1025 and fails. An index
    // below the limit cannot run into the attribute bits that are merged in further down.
    const int64_t limit = int64_t{1} << index_bits;
    for (const auto [index, attributes] : references) {
        const int64_t moved = static_cast<int64_t>(index) + offset;
        if (offset != 0 && (moved < 0 || moved >= limit))
            return log_failure("  Tile offset %d moves tile %zu past this map's range (0 to %jd).\n", offset, index,
                               intmax_t{limit - 1});
        if (moved >= limit)
            return log_failure("  Too many %s: this map can refer to %jd at most.\n", what, intmax_t{limit});
        entries.push_back(static_cast<uint16_t>(moved | attributes));
    }
    return true;
}

// What was the map becomes the list of distinct meta-tiles.
bool group_into_metatiles(const tconvsettings& settings, Entries& entries, Entries& meta_entries)
{
    log_message(log_status, "  Performing metatile reduction (%d, %d).\n", settings.meta_width, settings.meta_height);
    std::vector<Reference> meta_map;
    entries = reduce_metatiles(meta_map, entries, settings.meta_width * settings.meta_height, settings.map_flags);
    // With bank reduction the top four bits hold the bank, which leaves 12 for the index, or 4096
    // meta-tiles. Without it the attributes are 0 and the index may fill the entry.
    return encode(meta_map, settings.map_flags.meta_banks ? 12 : 16, "metatiles", meta_entries);
}

} // namespace

bool prepare_map(tconvsettings& settings)
try {
    log_message(log_status, "Map preparation.\n");
    if (settings.work_dib->bpp != 8)
        return log_failure("  Mapping only works on 8bpp images.\n");
    const bool affine = settings.map_flags.layout == layout_affine;

    std::vector<Reference> map;
    if (!settings.map_flags.reduce)
        refer_to_every_tile(*settings.work_dib, map);
    else if (!refer_to_reduced_tiles(settings, map))
        return false;
    // At 8 bpp the high bits of a pixel are its colour, and a tile has no bank.
    if (settings.gfx_bpp == 8)
        for (Reference& reference : map)
            reference.attributes &= ~entry_bank;

    Entries entries, meta_entries;
    if (settings.tile_offset != 0)
        log_message(log_status, "  Applying tile offset (%d).\n", settings.tile_offset);
    // The offset goes in before grouping, so meta-tiles contain moved tile numbers while their own
    // indices start at 0.
    if (!encode(map, tile_index_bits(settings.map_flags.layout), "tiles", entries, settings.tile_offset))
        return false;
    if (settings.has_metatiles() && !group_into_metatiles(settings, entries, meta_entries))
        return false;

    if (affine)
        log_message(log_status, "  Converting to affine layout.\n");
    // The affine branch narrows each entry to its low byte, which holds the whole index since
    // `encode` allowed 255 at most: 0x30C8 becomes 0xC8.
    tdatablock block = affine ? tdatablock(entries.begin(), entries.end()) : halfword_block(entries);
    if (!compress_block(block, settings.map_flags.compression))
        return false;
    // With meta-tiles this block holds the distinct groups and `meta` the references to them;
    // otherwise `meta` ends up empty. Only this block is compressed.
    settings.map = std::move(block);
    settings.meta = halfword_block(meta_entries);
    log_message(log_status, "Map preparation complete.\n");
    return true;
} catch (const std::bad_alloc&) {
    return log_failure("Can't allocate map buffer.\n");
}
