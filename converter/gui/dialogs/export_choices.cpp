// From the dialog's choices to the core's settings and back, and the summary that the dialog shows.
#include "gui/dialogs/export_choices.h"

#include "export/text.h"
#include "gui/prompts.h"

#include <QDir>

namespace {

// Counted in tiles; meta_line multiplies by tile_side to get pixels.
struct Size {
    int width, height;
};

// The sizes of the console's sprites in tiles: square, wide and tall.
constexpr Size object_sizes[3][4] = {
    {{1, 1}, {2, 2}, {4, 4}, {8, 8}},
    {{2, 1}, {4, 1}, {4, 2}, {8, 4}},
    {{1, 2}, {1, 4}, {2, 4}, {4, 8}},
};

// The shape picks the row of the table and the step the column: shape 1 with step 2 gives 4x2
// tiles. Neither index is checked here, so they must stay within 0 to 2 and 0 to 3.
Size meta_size(const ExportChoices& choices)
{
    return choices.custom_meta ? Size{choices.meta_width, choices.meta_height}
                               : object_sizes[choices.meta_shape][choices.meta_step];
}

// Anything but a custom area means the whole picture, and the four stored numbers are then
// ignored.
QRect chosen_area(const ExportChoices& choices, const tdib& picture)
{
    return choices.area == area_custom ? QRect(choices.left, choices.top, choices.width, choices.height)
                                       : QRect(0, 0, picture.width, picture.height);
}

void choose_palette(const ExportChoices& choices, tconvsettings& settings)
{
    settings.pal_flags.exported = true;
    settings.pal_start = choices.pal_start;
    // The end is exclusive and stops at 256: a start of 250 with a count of 16 gives 256, not 266.
    settings.pal_end = std::min(choices.pal_start + choices.pal_count, 256);
    settings.pal_flags.use_trans_index = choices.pal_trans != 0;
    settings.pal_trans_index = choices.pal_trans;
}

// Reads use_trans_index, so it has to run after choose_palette.
void choose_image(ExportChoices& choices, tconvsettings& settings)
{
    settings.gfx_flags.exported = true;
    settings.gfx_flags.bitmap = choices.image_type != image_tiles;
    settings.gfx_flags.alpha_bit = choices.image_type == image_nds_bitmap;
    if (choices.image_type != image_alpha_bitmap)
        return;
    // An alpha bitmap needs something to mark its transparent pixels. With neither a colour nor a
    // palette index given, magenta is put into the choices themselves, so that the dialog can show
    // it.
    if (choices.trans_color.empty() && !settings.pal_flags.use_trans_index)
        choices.trans_color = "FF00FF";
    settings.gfx_flags.use_trans_color = !choices.trans_color.empty();
    settings.trans_color = parse_color(choices.trans_color);
}

void choose_map(ExportChoices& choices, tconvsettings& settings)
{
    MapFlags& flags = settings.map_flags;
    flags.exported = true;
    flags.layout = static_cast<MapLayout>(choices.layout);
    flags.reduce = choices.reduce;
    // Flips and banks count only while reduction is on, because their own boxes may stay ticked
    // when it is off.
    flags.reduce_flips = choices.reduce && choices.reduce_flip;
    flags.reduce_banks = choices.reduce && choices.reduce_pal;
    flags.meta_banks = choices.meta_pal;
    flags.compression = static_cast<Compression>(choices.map_compression);
    settings.tile_offset = choices.tile_offset;
    if (!choices.use_tileset)
        return;
    // Folder "/art" and title "hero" give "/art/herotiles.bmp". This too is written back to the
    // choices.
    if (choices.tileset_path.empty())
        choices.tileset_path = choices.folder + "/" + choices.title + "tiles.bmp";
    settings.gfx_flags.external_tileset = true;
    settings.ext_tileset.path = choices.tileset_path;
}

std::string image_line(const ExportChoices& choices)
{
    if (!choices.image)
        return "img: -";
    std::string line = std::string("img: ") + image_type_names[choices.image_type];
    if (const Color key = parse_color(choices.trans_color); choices.image_type == image_alpha_bitmap)
        line += format_text(" (%d, %d, %d)", red_of(key), green_of(key), blue_of(key));
    // The index is an exponent: 3 gives 1 << 3, or 8 bpp.
    return line +
           format_text(", %dbpp, cprs: %s", 1 << choices.depth_index, compression_choices[choices.image_compression]);
}

std::string area_line(const ExportChoices& choices, const tdib& picture)
{
    if (!choices.image && !choices.map)
        return "area: -";
    // The empty string still takes up a line in the summary, so the lines below it don't move.
    if (choices.area == area_as_selection)
        return "";
    const QRect area = chosen_area(choices, picture);
    // The second corner is exclusive: left 8 and width 16 print as 8 and 24.
    return format_text("area: (%d,%d)-(%d,%d)   [%d, %d]", area.x(), area.y(), area.x() + area.width(),
                       area.y() + area.height(), area.width(), area.height());
}

std::string meta_line(Size size)
{
    return format_text("meta: %dx%d tiles (%dx%d px)", size.width, size.height, tile_side * size.width,
                       tile_side * size.height);
}

std::string map_line(const ExportChoices& choices)
{
    constexpr const char* layout_names[] = {"flat", "in SBBs", "affine"};
    // The same condition under which to_settings exports a map, so a ticked box without tiles
    // shows as no map.
    if (!choices.map || choices.image_type != image_tiles)
        return "map: -";
    std::string line = format_text("map: %s, +%d ", layout_names[choices.layout], choices.tile_offset);
    // Reduction with both options reads "[tfp]", and with neither "[t]".
    if (choices.reduce)
        line += format_text("reduced [t%s%s]", choices.reduce_flip ? "f" : "", choices.reduce_pal ? "p" : "");
    return line;
}

std::string palette_line(const ExportChoices& choices)
{
    if (!choices.palette)
        return "pal: -";
    return format_text("pal: %d-%d [%d]", choices.pal_start, choices.pal_start + choices.pal_count, choices.pal_count);
}

// The path may have been edited since folder and title were last taken from it.
std::string files_line(ExportChoices choices)
{
    // The parameter is a copy, so the caller's path, folder and title stay untouched.
    choices.set_path(choices.path);
    std::string line = "files:  ";
    auto add = [&](bool written, const char* extension) {
        if (written)
            line += choices.title + "." + extension + "   ";
    };
    const bool binary = choices.output_type == output_binary;
    add(choices.header, "h");
    add(!binary, output_extensions[choices.output_type]);
    add(binary && choices.palette, "pal.bin");
    add(binary && choices.image, "img.bin");
    add(binary && choices.map, "map.bin");
    return line;
}

} // namespace

void ExportChoices::set_path(std::string new_path)
{
    // A bare file name has no folder of its own and is placed in the current directory.
    const bool has_folder = new_path.find('/') != new_path.npos;
    folder = has_folder ? path_directory(new_path) : to_native(QDir::currentPath());
    title = path_title(new_path);

    const std::string extension = to_lower(path_extension(new_path));
    // Raw files are called "title.img.bin" and the like.
    if (extension == output_extensions[output_binary])
        title = path_title(title);
    // An unknown extension matches none of these and leaves the output type alone; the path is
    // then rebuilt with that type's extension.
    for (OutputType type : {output_c, output_gas, output_binary, output_gbfs})
        if (extension == output_extensions[type])
            output_type = type;
    // Without a title there is no file to write, and validation says so.
    path = title.empty() ? std::string() : folder + "/" + title + "." + output_extensions[output_type];
}

void ExportChoices::fit_to(const tdib& picture)
{
    const int colors = static_cast<int>(picture.palette.size());
    // A range that reaches past the palette is replaced as a whole: with 16 colours, 0 to 256
    // becomes 0 to 16. A range that fits is kept, as is any range when the picture has no palette.
    if (colors > 0 && colors < pal_start + pal_count) {
        pal_start = 0;
        pal_count = colors;
    }
    if (area != area_custom) {
        left = top = 0;
        width = picture.width;
        height = picture.height;
    }
    // Needs the title, so set_path must have run before. The name follows the title until the user
    // asks for one of their own.
    if (!use_name)
        name = title;
}

tconvsettings ExportChoices::to_settings(const tdib& picture)
{
    // The path may have been typed in since the last call. Symbol, output type, destination and
    // default tileset path all depend on what this takes from it.
    set_path(path);
    tconvsettings settings;
    settings.src_dib = dib_clone(&picture);
    settings.file_flags = {.type = static_cast<OutputType>(output_type), .header = header, .append = append};
    settings.symbol = make_identifier(use_name ? name : title);
    settings.dst_path = path;

    if (palette)
        choose_palette(*this, settings);
    if (image)
        choose_image(*this, settings);
    settings.gfx_bpp = 1 << depth_index;
    settings.gfx_flags.compression = static_cast<Compression>(image_compression);
    if (map && image_type == image_tiles)
        choose_map(*this, settings);

    const Size meta = meta_size(*this);
    settings.meta_width = meta.width;
    settings.meta_height = meta.height;
    // Right and bottom are computed as edge plus length, since they are exclusive. QRect::right()
    // and bottom() would give one less.
    const QRect rectangle = chosen_area(*this, picture);
    settings.area_left = rectangle.x();
    settings.area_top = rectangle.y();
    settings.area_right = rectangle.x() + rectangle.width();
    settings.area_bottom = rectangle.y() + rectangle.height();
    // One choice serves all three blocks: index 1 gives units of 2 bytes, index 2 of 4.
    settings.pal_flags.unit = settings.gfx_flags.unit = settings.map_flags.unit = static_cast<Unit>(1 << unit_index);
    return settings;
}

// Goes the other way from to_settings, to bring values altered by validation back into the dialog.
void ExportChoices::adopt(const tconvsettings& settings)
{
    header = settings.file_flags.header;
    append = settings.file_flags.append;
    pal_start = settings.pal_start;
    pal_count = settings.pal_end - settings.pal_start;
    pal_trans = settings.pal_trans_index;

    const GraphicsFlags& graphics = settings.gfx_flags;
    // The order of the tests matters. Both the alpha and the NDS type also set the bitmap flag, so
    // the plain bitmap can only be told once those two are ruled out.
    image_type = graphics.use_trans_color ? image_alpha_bitmap
                 : graphics.alpha_bit     ? image_nds_bitmap
                 : graphics.bitmap        ? image_gba_bitmap
                                          : image_tiles;
    // Two hex digits for each part, so red 255, green 0 and blue 255 become "FF00FF".
    if (const Color key = settings.trans_color; graphics.use_trans_color)
        trans_color = format_text("%02X%02X%02X", red_of(key), green_of(key), blue_of(key));

    if (map) {
        layout = settings.map_flags.layout;
        if (settings.map_flags.reduce) {
            reduce = true;
            reduce_flip = settings.map_flags.reduce_flips;
            reduce_pal = settings.map_flags.reduce_banks;
        }
        tile_offset = settings.tile_offset;
    }
    // Otherwise the size came from shape and step, which still hold it.
    if (custom_meta) {
        meta_width = settings.meta_width;
        meta_height = settings.meta_height;
    }
    left = settings.area_left;
    top = settings.area_top;
    width = settings.area_width();
    height = settings.area_height();
}

// Joins six lines, a number that the layout's summary_lines repeats to size the box. A part that
// isn't exported still gets its line, with a dash.
std::string ExportChoices::summary(const tdib& picture, bool meta_enabled) const
{
    return image_line(*this) + "\n" + area_line(*this, picture) + "\n" +
           (meta_enabled ? meta_line(meta_size(*this)) : "obj: -") + "\n" + map_line(*this) + "\n" +
           palette_line(*this) + "\n" + files_line(*this);
}
