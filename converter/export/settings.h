// Everything that one conversion needs and makes. The caller fills in the choices, validation repairs them,
// preparation adds the work image and the data blocks, and the writers read the lot.
#pragma once

#include "image/dib.h"

#include <optional>
#include <span>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

enum OutputType { output_c, output_gas, output_binary, output_gbfs };
inline constexpr const char* output_extensions[] = {"c", "s", "bin", "gbfs"};

enum Compression { compression_none, compression_lz77, compression_huffman, compression_rle };

// The element of an array in source text; the value is its size in bytes.
enum Unit { unit_u8 = 1, unit_u16 = 2, unit_u32 = 4 };

enum MapLayout { layout_flat, layout_screen_blocks, layout_affine };

// An affine map entry is one byte, the tile's number; the others keep flips and a palette bank beside it.
constexpr int tile_index_bits(MapLayout layout)
{
    return layout == layout_affine ? 8 : 10;
}

constexpr int tile_side = 8;          // pixels
constexpr int screen_block_side = 32; // tiles

struct FileFlags {
    OutputType type = output_c;
    bool header = false;
    bool append = false; // replace or add this symbol's data and keep the rest of the file
    bool prepare_only = false;
};

struct BlockFlags {
    bool exported = false;
    Unit unit = unit_u8;
    Compression compression = compression_none;
};

struct GraphicsFlags : BlockFlags {
    bool bitmap = false; // rows of pixels, not tiles
    bool alpha_bit = false;
    bool use_trans_color = false;
    bool external_tileset = false;
};

struct MapFlags : BlockFlags {
    bool reduce = false;
    bool reduce_flips = false;
    bool reduce_banks = false; // tiles that differ only in palette bank are one tile
    bool meta_banks = false;   // and likewise meta-tiles
    MapLayout layout = layout_flat;
};

struct PaletteFlags : BlockFlags {
    bool use_trans_index = false;
};

// Prepared output, little-endian and perhaps compressed.
using tdatablock = Bytes;

// A picture file that collects the reduced tiles of several exports.
struct texttileset {
    std::string path;
    DibPtr tileset;
};

struct tconvsettings {
    std::optional<std::string> src_path;
    DibPtr src_dib;

    FileFlags file_flags;
    std::string dst_path;
    std::string symbol;

    // Right and bottom are exclusive; 0 there means the edge of the picture.
    int area_left = 0, area_top = 0, area_right = 0, area_bottom = 0;

    GraphicsFlags gfx_flags;
    int gfx_bpp = 0;
    Color trans_color = 0;

    MapFlags map_flags;
    int tile_offset = 0;
    int meta_width = 0, meta_height = 0; // tiles

    PaletteFlags pal_flags;
    int pal_start = 0, pal_end = 0; // the end is exclusive
    uint8_t pal_trans_index = 0;

    texttileset ext_tileset;

    DibPtr work_dib;
    tdatablock gfx, map, meta, pal;

    int area_width() const { return area_right - area_left; }
    int area_height() const { return area_bottom - area_top; }
    bool has_metatiles() const { return int64_t{meta_width} * meta_height > 1; }
};
