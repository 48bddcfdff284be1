// From validated settings to data blocks. All steps share the work image: the chosen area, at 8 bpp whatever depth is
// exported (or at 16 for a true-colour bitmap), and after tiling a column of 8 x 8 tiles. Pixels lose their high bits
// only at the very end, because at 4 bpp those bits name the tile's palette bank.
#pragma once

#include "export/settings.h"

bool prepare_data(tconvsettings& settings);

bool make_work_dib(tconvsettings& settings);
bool prepare_tiles(tconvsettings& settings);
bool prepare_map(tconvsettings& settings);
bool prepare_graphics(tconvsettings& settings);
bool prepare_palette(tconvsettings& settings);

tdatablock halfword_block(std::span<const uint16_t> values);
