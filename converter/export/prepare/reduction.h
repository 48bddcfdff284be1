// Finding the tiles and meta-tiles that a picture repeats. A tile image is 8 pixels wide at 8 bpp, so each tile is 64
// consecutive bytes.
#pragma once

#include "export/settings.h"

// The fields of an entry in a regular map. An affine map has only the low byte.
constexpr uint16_t entry_tile = 0x03FF;
constexpr uint16_t entry_horizontal_flip = 0x0400;
constexpr uint16_t entry_vertical_flip = 0x0800;
constexpr uint16_t entry_bank = 0xF000;

constexpr size_t tile_bytes = tile_side * tile_side;

// A map entry before it is known whether its index fits.
struct Reference {
    size_t index;
    uint16_t attributes; // flips and palette bank, in their places
};

// The bank of the tile's first visible pixel, in its place in an entry.
uint16_t tile_pal_bank(const uint8_t* tile);

// Gives the set that `map` refers to: the tiles of `start`, or one blank tile, followed by those that were new. A tile
// takes the first match in the set; against one set tile, no flip goes before vertical, horizontal and both.
DibPtr reduce_tiles(std::vector<Reference>& map, const tdib& tiles, const MapFlags& flags, const tdib* start);

// Gives the distinct groups of `group_size` entries, one after the other, which `meta_map` refers to.
std::vector<uint16_t> reduce_metatiles(std::vector<Reference>& meta_map, std::span<const uint16_t> map,
                                       size_t group_size, const MapFlags& flags);
