// The converter's picture: a palette and rows of pixels laid out as in a device-independent bitmap. Rows are padded to
// four bytes; pixels below 8 bits start in the high bits of a byte; 16-bit pixels are 5-5-5 with red on top; deeper
// ones are blue, green, red and perhaps alpha.
//
// Every operation accepts a null picture and gives null for it, as it does for a depth or size that it cannot make, so
// a chain of operations needs one test at its end.
#pragma once

#include "image/color.h"

#include <memory>
#include <string>
#include <vector>

struct tdib {
    int width;
    int height;
    int bpp;
    bool top_down; // only recorded: every operation takes the first stored row for the top
    size_t pitch;
    std::vector<Color> palette; // 2^bpp entries up to 8 bpp, none above
    std::vector<uint8_t> pixels;

    uint8_t* row(int y) { return pixels.data() + y * pitch; }
    const uint8_t* row(int y) const { return pixels.data() + y * pitch; }
    bool is_paletted() const { return bpp <= 8; }
    void copy_palette_from(const tdib& other);
};

using DibPtr = std::unique_ptr<tdib>;

// The depth is 1, 4, 8, 16, 24 or 32, and the pixels must stay below 2 GiB. `rows` come top row first and with the
// picture's pitch; without them all pixels are 0.
DibPtr dib_create(int64_t width, int64_t height, int bpp, const uint8_t* rows = nullptr, bool top_down = true);
DibPtr dib_clone(const tdib* dib);
void dib_flip_rows(tdib* dib);

// Whether a crop keeps the whole rectangle, with 0 for what lies outside the picture, or only the part inside it.
enum CropArea : uint8_t { crop_whole_rectangle, crop_inside_picture };

// The corners may come in any order.
DibPtr dib_crop(const tdib* dib, int x1, int y1, int x2, int y2, CropArea area);

// Stacks the picture's whole tiles, taken row by row, into one column; `max_tiles` of 0 means all. A tile wider than
// the picture asks for the inverse: groups of `tile_h` rows are laid side by side.
DibPtr dib_tile(const tdib* dib, int tile_w, int tile_h, int max_tiles = 0);

// Indices that lose bits keep their low ones; true colour reaches a palette through the quantiser.
DibPtr dib_convert(const tdib* dib, int bpp);

// A true-colour picture as an 8-bpp one that uses at most the first `colors` entries.
DibPtr dib_quantize(const tdib* dib, int colors);

// File formats are the application's business. Until it installs its callbacks, loading and saving fail.
using ImageLoader = DibPtr (*)(const std::string& path);
using ImageSaver = bool (*)(const tdib* dib, const std::string& path);

// Both give the previous callback.
ImageLoader set_image_loader(ImageLoader loader);
ImageSaver set_image_saver(ImageSaver saver);

DibPtr dib_load(const std::string& path);
bool dib_save(const tdib* dib, const std::string& path);
