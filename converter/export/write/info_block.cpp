// The comment at the head of a block of source text, which says what was exported and how.
#include "export/write/writers.h"

#include "export/text.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the descriptive comment that write_block puts at the head of each exported block.
// describe collects plain lines from the settings and from the converted data, so it has to run
// after the conversion; write_info_block then puts the caller's comment marker before each line
// and frames them with rulers. Nothing here changes the settings.
constexpr size_t ruler_width = 72;
// Indexed by the compression value, and followed by "compressed" in the text, so 0 must mean no
// compression. The order here and in layout_names has to follow the enumerations.
constexpr const char* compression_names[] = {"not", "lz77", "huf", "rle"};
constexpr const char* layout_names[] = {"regular map (flat)", "regular map (in SBBs)", "affine map"};
constexpr const char* banner[] = {"Exported by skarmo, the picture converter for the GBA and the DS.",
                                  "The next export of this symbol replaces the whole block."};

void describe_transparency(const tconvsettings& settings, Lines& lines)
{
    // At most one kind is named: the colour key goes before the alpha bit, and that before the
    // palette index. Red 255, green 0, blue 255 reads "FF,00,FF".
    const Color key = settings.trans_color;
    if (settings.gfx_flags.use_trans_color)
        lines.push_back(format_text("Transparent color : %02X,%02X,%02X", red_of(key), green_of(key), blue_of(key)));
    else if (settings.gfx_flags.alpha_bit)
        lines.push_back("Alphabit on.");
    else if (settings.pal_flags.use_trans_index)
        lines.push_back(format_text("Transperent palette entry: %d.", settings.pal_trans_index));
}

std::string describe_tiles(const tconvsettings& settings)
{
    const MapFlags& map = settings.map_flags;
    // work_dib must be set here. describe calls this only for exported graphics that are not a
    // bitmap.
    const tdib& tiles = *settings.work_dib;
    // The count comes from the pixel area, after any reduction: with 8-pixel tiles, 8x1024 pixels
    // are 128 tiles.
    std::string text = format_text("%d tiles ", tiles.width * tiles.height / (tile_side * tile_side));
    // Merging with both flips and banks reads "(t|f|p reduced)", plain merging "(t reduced)".
    if (map.exported && map.reduce)
        text += format_text("(t%s%s reduced) ", map.reduce_flips ? "|f" : "", map.reduce_banks ? "|p" : "");
    // With a map, describe_map names the metatile size, so it is not given twice.
    if (!map.exported && settings.has_metatiles())
        text += format_text("%dx%d metatiles ", settings.meta_width, settings.meta_height);
    return text;
}

void describe_map(const tconvsettings& settings, Lines& lines)
{
    const MapFlags& map = settings.map_flags;
    // The size is counted in map entries, each a whole metatile: 256 pixels with metatiles two
    // tiles wide and 8-pixel tiles give 256 / 2 / 8 = 16. validate_metatiles has made the divisors
    // at least 1.
    lines.push_back(format_text("+ %s, %s compressed, %dx%d ", layout_names[map.layout],
                                compression_names[map.compression],
                                settings.area_width() / settings.meta_width / tile_side,
                                settings.area_height() / settings.meta_height / tile_side));
    if (settings.has_metatiles())
        lines.push_back(format_text("%dx%d metatiles", settings.meta_width, settings.meta_height));
    if (settings.gfx_flags.external_tileset)
        lines.push_back("External tile file: " + settings.ext_tileset.path + ".");
}

void describe_sizes(const tconvsettings& settings, Lines& lines)
{
    std::string terms;
    size_t total = 0;
    for (const ExportedArray& array : exported_arrays(settings)) {
        // Two arrays of 512 and 2048 bytes read "512 + 2048 = 2560". Without arrays there is no
        // such line.
        terms += format_text("%s%zu", terms.empty() ? "" : " + ", array.data.size());
        total += array.data.size();
    }
    if (!terms.empty())
        lines.push_back(format_text("Total size: %s = %zu", terms.c_str(), total));
}

Lines describe(const tconvsettings& settings)
{
    Lines lines{format_text("%s, %dx%d@%d, ", settings.symbol.c_str(), settings.area_width(), settings.area_height(),
                            settings.gfx_bpp)};
    describe_transparency(settings, lines);
    // A colour takes two bytes, so 32 bytes are 16 entries.
    if (settings.pal_flags.exported)
        lines.push_back(format_text("+ palette %zu entries, %s compressed", settings.pal.size() / 2,
                                    compression_names[settings.pal_flags.compression]));
    if (settings.gfx_flags.exported)
        lines.push_back("+ " + (settings.gfx_flags.bitmap ? "bitmap " : describe_tiles(settings)) +
                        compression_names[settings.gfx_flags.compression] + " compressed");
    if (settings.map_flags.exported)
        describe_map(settings, lines);
    describe_sizes(settings, lines);
    return lines;
}

} // namespace

void write_info_block(const tconvsettings& settings, std::string& out, const std::string& marker)
{
    // The marker counts towards the width: "//" is followed by 70 signs, "@" by 71. A marker
    // longer than ruler_width would make the subtraction wrap.
    const std::string ruler = marker + std::string(ruler_width - marker.size(), '=') + "\n";
    const std::string gap = marker + "\n";
    auto write_line = [&](std::string line) {
        // A line end in a file name would end the comment and turn the rest of the name into source text.
        std::erase_if(line, [](char c) { return c == '\n' || c == '\r'; });
        // The tab after the marker also keeps these lines from matching a block marker, where the
        // braces follow the comment sign directly.
        out += marker + "\t" + line + "\n";
    };

    out += ruler + gap;
    for (const std::string& line : describe(settings))
        write_line(line);
    out += gap;
    // This line makes two exports of the same input differ. A fixed clock given to set_clock makes
    // them equal.
    write_line("Time-stamp: " + time_stamp());
    for (const char* line : banner)
        write_line(line);
    out += gap + ruler + "\n";
}
