// Matches are found by hash: a tile costs one look-up for each way it may be flipped, however large the set is.
#include "export/prepare/reduction.h"

#include "export/log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// One word per row, so that a flip reverses either the words or the bytes in each.
using Tile = std::array<uint64_t, tile_side>;

// Both reductions walk their input once, in order, and look each piece up in a hash table from its
// key to its index in the growing set. The key may leave out the palette bank, while the set keeps
// the data of the first piece seen, so the bank has to travel in the reference. Indices are
// positions in the set and do not change once given, which is what lets a set start from existing
// tiles.
struct TileHash {
    size_t operator()(const Tile& tile) const
    {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(tile.data()), sizeof tile});
    }
};

// A byte is a pixel, so swapping a word's bytes mirrors its row. Each flip undoes itself: the
// flips that turn a picture's tile into a set tile also turn the set tile back, and can go
// straight into the map entry.
Tile flipped(Tile tile, uint16_t flips)
{
    if (flips & entry_vertical_flip)
        std::reverse(tile.begin(), tile.end());
    if (flips & entry_horizontal_flip)
        for (uint64_t& row : tile)
            row = __builtin_bswap64(row);
    return tile;
}

// `pixels` holds whole tiles, and a tile's index is its position there. The flags are kept by
// reference and must outlive the set.
class TileSet {
public:
    explicit TileSet(const MapFlags& flags) : flags(flags) {}

    size_t size() const { return pixels.size() / tile_bytes; }
    DibPtr to_image() const { return dib_create(tile_side, size() * tile_side, 8, pixels.data()); }

    Reference add(const uint8_t* tile)
    {
        const size_t index = size();
        // `try_emplace` leaves an existing key alone, so a repeated tile in a starting set keeps
        // its place but look-ups find the earlier one.
        first_index.try_emplace(key_of(tile), index);
        pixels.insert(pixels.end(), tile, tile + tile_bytes);
        return {index, 0};
    }

    Reference find_or_add(const uint8_t* tile)
    {
        static constexpr uint16_t flip_order[] = {0, entry_vertical_flip, entry_horizontal_flip,
                                                  entry_vertical_flip | entry_horizontal_flip};
        const Tile key = key_of(tile);
        // An index equal to the size means that nothing was found yet. The strict comparison keeps
        // the earlier flip on a tie, so a symmetric tile gets no flips, while a flipped match at 3
        // still beats a plain one at 7.
        Reference best{size(), 0};
        for (uint16_t flips : std::span(flip_order).first(flags.reduce_flips ? 4 : 1))
            if (auto match = first_index.find(flipped(key, flips));
                match != first_index.end() && match->second < best.index)
                best = {match->second, flips};
        return best.index < size() ? best : add(tile);
    }

private:
    Tile key_of(const uint8_t* tile) const
    {
        Tile key;
        std::memcpy(key.data(), tile, sizeof key);
        // Clears the bank's four bits in all eight pixels of a row, so that 0x35 and 0x75 both
        // count as 0x05.
        if (flags.reduce_banks)
            for (uint64_t& row : key)
                row &= 0x0F0F0F0F0F0F0F0F;
        return key;
    }

    const MapFlags& flags;
    Bytes pixels;
    std::unordered_map<Tile, size_t, TileHash> first_index;
};

// Entries of bank 0 are passed over: 0x0001 followed by 0x3002 gives 0x3000.
uint16_t first_bank(std::span<const uint16_t> entries)
{
    for (uint16_t entry : entries)
        if (entry & entry_bank)
            return entry & entry_bank;
    return 0;
}

} // namespace

// Pixels whose low four bits are 0 are transparent and say nothing about the bank, so 0x40 is
// skipped and 0x35 gives 0x3000. A fully transparent tile gets bank 0.
uint16_t tile_pal_bank(const uint8_t* tile)
{
    for (uint8_t pixel : std::span(tile, tile_bytes))
        if (pixel & 0x0F)
            return (pixel & 0xF0) << 8;
    return 0;
}

DibPtr reduce_tiles(std::vector<Reference>& map, const tdib& tiles, const MapFlags& flags, const tdib* start)
{
    auto is_tile_image = [](const tdib& image) { return image.bpp == 8 && image.width == tile_side; };
    if (!is_tile_image(tiles) || (start && !is_tile_image(*start)))
        return nullptr;

    TileSet set(flags);
    if (start) {
        // These tiles are added without a look-up, duplicates included, so that each keeps the
        // index it has in `start`.
        log_message(log_status, "Appending to external tileset.\n");
        for (int y = 0; y + tile_side <= start->height; y += tile_side)
            set.add(start->row(y));
    } else {
        log_message(log_status, "Creating new tileset.\n");
        constexpr uint8_t blank[tile_bytes] = {};
        set.add(blank);
    }
    // Without bank reduction only tiles of one bank match, but the bank is still the entry's: the tile set keeps
    // four bits of each pixel.
    for (int y = 0; y + tile_side <= tiles.height; y += tile_side) {
        map.push_back(set.find_or_add(tiles.row(y)));
        // The bank comes from the picture's tile, not from the set tile it matched, and its bits
        // do not overlap the flips.
        map.back().attributes |= tile_pal_bank(tiles.row(y));
    }

    DibPtr result = set.to_image();
    // The picture's palette is used even when the set began with the tiles of `start`.
    if (result)
        result->palette = tiles.palette;
    else
        log_message(log_error, "Can't allocate reduced tileset.\n");
    return result;
}

std::vector<uint16_t> reduce_metatiles(std::vector<Reference>& meta_map, std::span<const uint16_t> map,
                                       size_t group_size, const MapFlags& flags)
{
    std::vector<uint16_t> distinct;
    std::unordered_map<std::u16string, size_t> indices;
    // An incomplete last group is left out. `group_size` must not be 0, or the loop would never
    // end.
    for (; map.size() >= group_size; map = map.subspan(group_size)) {
        const auto group = map.first(group_size);
        std::u16string key(group.begin(), group.end());
        if (flags.meta_banks)
            for (char16_t& entry : key)
                entry &= ~entry_bank;
        // `indices.size()` is read before the insertion, so a new group gets the next free index;
        // for a known one it is ignored.
        const auto [match, is_new] = indices.try_emplace(std::move(key), indices.size());
        // The entries are stored with their banks. With `meta_banks`, 0x1005 0x1006 and then
        // 0x2005 0x2006 share index 0, the first pair is kept, and the references carry 0x1000 and
        // 0x2000.
        if (is_new)
            distinct.insert(distinct.end(), group.begin(), group.end());
        meta_map.push_back({match->second, flags.meta_banks ? first_bank(group) : uint16_t{0}});
    }
    return distinct;
}
