// The work image: the chosen area at the working depth, with transparency in the console's terms. There a paletted
// pixel is transparent when it is 0, and a 16-bit pixel when its top bit is clear.
#include "export/prepare/prepare.h"

#include "export/log.h"
#include "image/bits.h"

#include <algorithm>

namespace {

// Crops the source and sends the result down one of two paths, true colour at 16 bpp or paletted
// at 8. Transparency may be chosen as a colour or as a palette index, and each path first
// translates the kind it cannot use into the other, writing it back to the settings. It then marks
// the pixels themselves, by their top bit or by moving the transparent index to 0. The work image
// is stored only if the whole path succeeds.
constexpr uint16_t alpha_bit = 0x8000;

// Less than three steps of a 5-bit channel, squared.
constexpr int same_color_distance = 24 * 24;

void log_conversion(const tdib& image, int bpp)
{
    log_message(log_warning, "  converting from %d bpp to %d bpp.\n", image.bpp, bpp);
}

// The index stands in only if neither a transparent colour nor the alpha bit was asked for; those
// choices take precedence.
void take_color_from_trans_index(tconvsettings& settings, const tdib& image)
{
    GraphicsFlags& flags = settings.gfx_flags;
    if (!image.is_paletted() || !settings.pal_flags.use_trans_index || flags.alpha_bit || flags.use_trans_color)
        return;
    const Color color = image.palette[settings.pal_trans_index];
    log_message(log_warning, "  pal->true-color conversion with transp pal-id option.\n    using color %02X%02X%02X",
                red_of(color), green_of(color), blue_of(color));
    flags.use_trans_color = true;
    settings.trans_color = color;
}

void convert_to_console_pixels(const tconvsettings& settings, tdib& image)
{
    const GraphicsFlags& flags = settings.gfx_flags;
    // The key is compared as a 15-bit colour, so source colours that end up on the same 15 bits
    // become transparent with it.
    const uint16_t key = to_bgr555(settings.trans_color);
    if (flags.use_trans_color)
        log_message(log_status, "  converting to: 16bpp BGR, alpha=1, except for 0x%04X.\n", key);
    else if (flags.alpha_bit)
        log_message(log_status, "converting to: 16bpp BGR, alpha=1.\n");
    else
        log_message(log_status, "converting to: 16bpp, BGR.\n");

    for (size_t i = 0; i < image.pixels.size(); i += 2) {
        const uint16_t pixel = swap_red_and_blue(load_u16(&image.pixels[i]));
        // A transparent colour overrides the plain alpha option: pixels equal to the key are left
        // without the added top bit, and the others get it. With neither option the bit is not
        // added to any pixel.
        const bool opaque = flags.use_trans_color ? pixel != key : flags.alpha_bit;
        store_u16(&image.pixels[i], opaque ? pixel | alpha_bit : pixel);
    }
}

bool make_true_color(tconvsettings& settings, DibPtr& image)
{
    if (image->bpp != 16) {
        log_conversion(*image, 16);
        // Must run before the conversion, which replaces the image whose palette gives the index
        // its colour.
        take_color_from_trans_index(settings, *image);
        image = dib_convert(image.get(), 16);
        if (!image)
            return log_failure("prep: Bpp conversion failed.\n");
    }
    // Needed for a source that was at 16 bpp already, too, as its red and blue still have to
    // change places.
    convert_to_console_pixels(settings, *image);
    return true;
}

void take_index_from_trans_color(tconvsettings& settings, std::span<const Color> palette)
{
    const Color key = settings.trans_color;
    log_message(log_warning,
                "  tru/pal -> pal conversion with transp color option.\n"
                "    looking for color %02X%02X%02X in palette.\n",
                red_of(key), green_of(key), blue_of(key));
    // The palette must not be empty, because the result is dereferenced below. Among equally near
    // colours the lowest index wins.
    const auto nearest = std::min_element(palette.begin(), palette.end(), [key](Color a, Color b) {
        return color_distance(key, a) < color_distance(key, b);
    });
    // At a distance of 576 or more no index is chosen, and the image goes on without a transparent
    // colour.
    if (color_distance(key, *nearest) < same_color_distance) {
        settings.pal_flags.use_trans_index = true;
        settings.pal_trans_index = nearest - palette.begin();
    }
}

// Exchanges two indices in the pixels and in the palette alike, so the picture looks the same
// while the transparent colour moves to entry 0. With index 5, a pixel of 0 becomes 0 ^ 5 = 5 and
// a pixel of 5 becomes 5 ^ 5 = 0. Index 0 changes nothing.
void swap_with_index_zero(tdib& image, uint8_t index)
{
    log_message(log_status, "  palette transparency: pal[%d].\n", index);
    for (uint8_t& pixel : image.pixels)
        if (pixel == 0 || pixel == index)
            pixel ^= index;
    std::swap(image.palette[0], image.palette[index]);
}

bool make_paletted(tconvsettings& settings, DibPtr& image)
{
    // The work palette always has 256 entries; those past `colors` are filler and must not pass for the key.
    const int colors = 1 << (image->is_paletted() ? image->bpp : settings.gfx_bpp);
    if (image->bpp != 8) {
        log_conversion(*image, settings.gfx_bpp);
        // A paletted source is only widened, while true colour is reduced to as many colours as
        // the export depth allows, 16 at 4 bpp.
        image = image->is_paletted() ? dib_convert(image.get(), 8) : dib_quantize(image.get(), colors);
        if (!image)
            return log_failure("  Bpp conversion failed.\n");
    }
    // An index that was given outright wins over the colour, which is then not looked up.
    if (settings.gfx_flags.use_trans_color && !settings.pal_flags.use_trans_index)
        take_index_from_trans_color(settings, std::span(image->palette).first(colors));
    // Tested after the search above, which may just have set the flag and the index.
    if (settings.pal_flags.use_trans_index)
        swap_with_index_zero(*image, settings.pal_trans_index);
    return true;
}

} // namespace

bool make_work_dib(tconvsettings& settings)
{
    log_message(log_status, "Work-DIB creation.\n");
    DibPtr image = dib_crop(settings.src_dib.get(), settings.area_left, settings.area_top, settings.area_right,
                            settings.area_bottom, crop_whole_rectangle);
    if (!image)
        return log_failure("  Work-DIB creation failed.\n");
    // Either path may replace `image` by a converted one, or leave it null when it fails.
    if (!(settings.gfx_bpp == 16 ? make_true_color(settings, image) : make_paletted(settings, image)))
        return false;
    log_message(log_status, "Work-DIB creation complete: %dx%d@%d.\n", image->width, image->height, image->bpp);
    settings.work_dib = std::move(image);
    return true;
}
