// Making pictures and moving their pixels about.
#include "image/dib.h"

#include "image/bits.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Makes pictures, copies rectangles of pixels between them, and passes loading and saving to two
// callbacks shared by all callers. dib_create checks depth and size and sets up the palette and
// the zeroed pixels. dib_crop and dib_tile work out which rectangle goes where and leave the
// copying to copy_rectangle, which counts on that blank target.
constexpr int64_t size_limit = INT32_MAX;

// The defaults simply fail, so dib_load and dib_save can call them before anything is installed.
ImageLoader image_loader = [](const std::string&) { return DibPtr(); };
ImageSaver image_saver = [](const tdib*, const std::string&) { return false; };

bool is_valid_depth(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

DibPtr create_like(const tdib& model, int64_t width, int64_t height, bool top_down)
{
    DibPtr result = dib_create(width, height, model.bpp, nullptr, top_down);
    if (result)
        result->palette = model.palette;
    return result;
}

struct Point {
    int x, y;
};

// Both rectangles lie inside their pictures, and the target one is still blank.
void copy_rectangle(tdib& dst, Point to, const tdib& src, Point from, int width, int height)
{
    const size_t bpp = src.bpp;
    // At 4 bpp, two pixels from x = 2 to x = 4 are whole bytes and go by memcpy; from x = 1 they
    // straddle bytes and go one by one. That slow path only sets bits and never clears them, hence
    // the need for a blank target.
    const bool whole_bytes = to.x * bpp % 8 == 0 && from.x * bpp % 8 == 0 && width * bpp % 8 == 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst.row(to.y + y);
        const uint8_t* in = src.row(from.y + y);
        if (whole_bytes)
            std::memcpy(out + to.x * bpp / 8, in + from.x * bpp / 8, width * bpp / 8);
        else
            for (int x = 0; x < width; ++x)
                fill_field(out, to.x + x, src.bpp, msb_first, read_field(in, from.x + x, src.bpp, msb_first));
    }
}

} // namespace

void tdib::copy_palette_from(const tdib& other)
{
    // Neither palette changes its size, so the count of entries still fits the depth.
    std::copy_n(other.palette.begin(), std::min(palette.size(), other.palette.size()), palette.begin());
}

DibPtr dib_create(int64_t width, int64_t height, int bpp, const uint8_t* rows, bool top_down)
try {
    // The width is limited before it is multiplied by the depth below, which keeps that product
    // within 64 bits.
    if (!is_valid_depth(bpp) || width <= 0 || height <= 0 || width > size_limit)
        return nullptr;
    // Rows are rounded up to 32 bits: 3 pixels at 24 bpp are 72 bits, which become 96, or 12
    // bytes.
    const int64_t pitch = round_up<int64_t>(width * bpp, 32) / 8;
    // Dividing the limit avoids a product that could overflow. A pitch above the limit gives 0
    // here and so refuses any height.
    if (height > size_limit / pitch)
        return nullptr;

    auto dib = std::make_unique<tdib>(
        tdib{static_cast<int>(width), static_cast<int>(height), bpp, top_down, static_cast<size_t>(pitch), {}, {}});
    if (dib->is_paletted())
        for (int entry = 0; entry < 1 << bpp; ++entry)
            dib->palette.push_back(make_color(entry, 0, 0));
    if (!rows) {
        dib->pixels.resize(pitch * height);
        return dib;
    }
    // Reads pitch * height bytes, so the caller's last row needs its padding too.
    dib->pixels.assign(rows, rows + pitch * height);
    if (!top_down)
        dib_flip_rows(dib.get());
    return dib;
} catch (const std::bad_alloc&) {
    return nullptr;
}

DibPtr dib_clone(const tdib* dib)
try {
    return dib ? std::make_unique<tdib>(*dib) : nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}

void dib_flip_rows(tdib* dib)
{
    // With an odd height the middle row stays where it is.
    for (int y = 0; dib && y < dib->height / 2; ++y)
        std::swap_ranges(dib->row(y), dib->row(y + 1), dib->row(dib->height - 1 - y));
}

DibPtr dib_crop(const tdib* dib, int x1, int y1, int x2, int y2, CropArea area)
{
    const bool clip = area == crop_inside_picture;
    if (!dib)
        return nullptr;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // The part of the rectangle that lies inside the picture. Its width or height is 0 when the
    // two don't meet.
    const Point first{std::clamp(x1, 0, dib->width), std::clamp(y1, 0, dib->height)};
    const int width = std::clamp(x2, 0, dib->width) - first.x;
    const int height = std::clamp(y2, 0, dib->height) - first.y;

    constexpr bool top_down = true;
    // A clipped crop without any overlap asks for a size of 0 and so gives null; an unclipped one
    // gives a blank picture. The 64-bit differences can't overflow for distant corners.
    DibPtr result = clip ? create_like(*dib, width, height, top_down)
                         : create_like(*dib, int64_t{x2} - x1, int64_t{y2} - y1, top_down);
    // Crossing the left edge shifts the target: x from -2 to 3 gives a result 5 wide, with 3
    // columns copied to x = 2.
    if (result && width > 0 && height > 0)
        copy_rectangle(*result, clip ? Point{0, 0} : Point{first.x - x1, first.y - y1}, *dib, first, width, height);
    return result;
}

DibPtr dib_tile(const tdib* dib, int tile_w, int tile_h, int max_tiles)
{
    // A row of a tile must fill whole bytes, so at 4 bpp an odd tile width is refused.
    if (!dib || tile_w <= 0 || tile_h <= 0 || int64_t{tile_w} * dib->bpp % 8 != 0 || dib->height < tile_h)
        return nullptr;
    if (tile_w == dib->width)
        return dib_clone(dib);

    // Either way round, pieces leave one grid and enter another in reading order; one of the two has a single column.
    const int piece_w = std::min(tile_w, dib->width);
    // A 16x16 picture with 8x8 tiles has 2 columns in and 1 out, and its 4 pieces make 8x32. An
    // 8x32 picture with a tile width of 16 has 1 in and 2 out, and gives 16x16.
    const int columns_in = dib->width / piece_w;
    const int columns_out = tile_w / piece_w;
    int64_t count = int64_t{columns_in} * (dib->height / tile_h);
    if (max_tiles > 0)
        count = std::min<int64_t>(count, max_tiles);

    // The number of rows is rounded up, so a last row that is only partly filled keeps blank space
    // at its end.
    DibPtr result = create_like(*dib, tile_w, (count + columns_out - 1) / columns_out * tile_h, dib->top_down);
    auto place = [=](int piece, int columns) { return Point{piece % columns * piece_w, piece / columns * tile_h}; };
    for (int piece = 0; result && piece < count; ++piece)
        copy_rectangle(*result, place(piece, columns_out), *dib, place(piece, columns_in), piece_w, tile_h);
    return result;
}

ImageLoader set_image_loader(ImageLoader loader)
{
    return std::exchange(image_loader, loader);
}

ImageSaver set_image_saver(ImageSaver saver)
{
    return std::exchange(image_saver, saver);
}

DibPtr dib_load(const std::string& path)
{
    return image_loader(path);
}

bool dib_save(const tdib* dib, const std::string& path)
{
    return dib && image_saver(dib, path);
}
