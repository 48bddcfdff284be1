// Changing a picture's depth.
#include "image/bits.h"
#include "image/dib.h"
#include "image/wu_quantizer.h"

namespace {

// Changes depth along one of two routes: through a Color for each pixel, read by read_color and
// written by write_color, or by repacking palette indices without looking at colours. dib_convert
// picks the route, and true colour on its way to a palette passes through dib_quantize first. A
// step that fails gives null, which the next one hands on.
Color read_color(const tdib& dib, const uint8_t* row, size_t x)
{
    if (dib.is_paletted())
        return dib.palette[read_field(row, x, dib.bpp, msb_first)];
    const uint8_t* pixel = row + x * (dib.bpp / 8);
    return dib.bpp == 16 ? from_rgb555(load_u16(pixel)) : make_color(pixel[2], pixel[1], pixel[0]);
}

void write_color(int bpp, uint8_t* row, size_t x, Color color)
{
    uint8_t* pixel = row + x * (bpp / 8);
    // Each channel loses its low three bits: 0xFF8040 is stored as red 31, green 16, blue 8.
    if (bpp == 16)
        return store_u16(pixel, to_rgb555(color));
    pixel[0] = blue_of(color);
    pixel[1] = green_of(color);
    pixel[2] = red_of(color);
    if (bpp == 32)
        pixel[3] = 0xFF;
}

DibPtr change_index_width(const tdib& dib, int bpp)
{
    DibPtr result = dib_create(dib.width, dib.height, bpp, nullptr, dib.top_down);
    if (!result)
        return nullptr;
    // In a wider palette, the entries beyond the old ones keep the values that dib_create gave
    // them.
    result->copy_palette_from(dib);
    for (int y = 0; y < dib.height; ++y)
        bits_pack(result->row(y), dib.row(y), dib.width, dib.bpp, bpp, msb_first);
    return result;
}

DibPtr to_true_color(const tdib& dib, int bpp)
{
    DibPtr result = dib_create(dib.width, dib.height, bpp, nullptr, dib.top_down);
    for (int y = 0; result && y < dib.height; ++y) {
        const uint8_t* in = dib.row(y);
        uint8_t* out = result->row(y);
        for (int x = 0; x < dib.width; ++x)
            write_color(bpp, out, x, read_color(dib, in, x));
    }
    return result;
}

} // namespace

DibPtr dib_convert(const tdib* dib, int bpp)
{
    if (!dib || bpp < 1)
        return nullptr;
    if (bpp > 8)
        return bpp == dib->bpp ? dib_clone(dib) : to_true_color(*dib, bpp);
    // From 8 to 4 bpp, index 0x12 becomes 2 and takes the colour of entry 2.
    if (dib->is_paletted())
        return change_index_width(*dib, bpp);
    // For 4 bpp this asks for 16 colours, so the indices run from 0 to 15 and lose nothing when
    // they are narrowed.
    DibPtr quantized = dib_quantize(dib, 1 << bpp);
    if (quantized && bpp < 8)
        return change_index_width(*quantized, bpp);
    return quantized;
}

DibPtr dib_quantize(const tdib* dib, int colors)
try {
    if (!dib)
        return nullptr;
    // The quantiser steps through pixels three bytes at a time, so other depths become 24 bpp
    // first. If that conversion fails, the inner call gets null and returns it.
    if (dib->bpp != 24)
        return dib_quantize(to_true_color(*dib, 24).get(), colors);
    return twuquantizer(*dib).wu_quantize(colors);
} catch (const std::bad_alloc&) {
    return nullptr;
}
