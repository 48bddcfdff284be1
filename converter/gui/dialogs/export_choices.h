// What the user has chosen in the export dialog, one member for each control, and what that means for the core.
// A list or a row of radio buttons is an index; where the core has an enumeration, the two are in the same order.
#pragma once

#include "export/settings.h"

enum ImageType { image_tiles, image_gba_bitmap, image_nds_bitmap, image_alpha_bitmap };
enum AreaChoice { area_custom, area_as_image, area_as_selection };

inline constexpr const char* image_type_names[] = {"tile", "bitmap (GBA)", "bitmap (NDS)", "bitmap+alpha"};
inline constexpr const char* compression_choices[] = {"none", "lz77", "huff", "rle"};

struct ExportChoices {
    bool palette = true;
    int pal_start = 0;
    int pal_count = 256;
    int pal_trans = 0; // 0 means none

    bool image = true;
    int image_type = image_tiles;
    int depth_index = 3; // the depth is 2 to this power
    int image_compression = compression_none;
    std::string trans_color = "FF00FF";

    bool map = false;
    int layout = layout_flat;
    bool reduce = true;
    bool reduce_pal = true;
    bool reduce_flip = true;
    bool meta_pal = false;
    int map_compression = compression_none;
    int tile_offset = 0;
    bool use_tileset = false;
    std::string tileset_path;

    bool custom_meta = false;
    int meta_shape = 0;
    int meta_step = 0;
    int meta_width = 1, meta_height = 1;

    int area = area_as_image;
    int left = 0, top = 0, width = 8, height = 8;

    std::string path;
    int output_type = output_c;
    int unit_index = 1; // the unit is 2 to this power
    bool header = true;
    bool append = false;
    bool use_name = false;
    std::string name = "bar";

    // Derived from the path.
    std::string folder, title;

    // Takes folder, title and, if the extension is one of ours, the output type from the path.
    void set_path(std::string new_path);
    void fit_to(const tdib& picture);

    // May fill in the colour and the tileset path, if they are needed and empty.
    tconvsettings to_settings(const tdib& picture);
    void adopt(const tconvsettings& settings);

    std::string summary(const tdib& picture, bool meta_enabled) const;
};
