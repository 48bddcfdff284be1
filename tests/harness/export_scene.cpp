// export-scene PICTURE COPY [ARCHIVE]: exports the picture to scene.s with the choices that examples/tiles/tiles.pp
// asks its reader to make in skarmo, and saves a copy of it: a .ppm copy in the form in which run-gba saves the screen,
// any other through the picture library. With ARCHIVE (a .gbfs, .c or .s file) the export is added to that file in
// place of writing scene.s, as skarmo's append mode does: under the picture's title, which replaces an older export of
// the same title and keeps the others.

#include "export/conversion.h"
#include "gui/image_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

OutputType type_of(std::string_view path)
{
    const std::string_view extension = path.substr(path.rfind('.') + 1);
    const auto* found = std::find(std::begin(output_extensions), std::end(output_extensions), extension);
    return found == std::end(output_extensions) ? output_gas : OutputType(found - std::begin(output_extensions));
}

bool export_tiles(const tdib& picture, const char* path, const char* archive)
{
    tconvsettings settings;
    settings.src_path = path;
    settings.src_dib = dib_clone(&picture);
    settings.file_flags.type = archive ? type_of(archive) : output_gas;
    settings.file_flags.append = archive != nullptr;
    settings.dst_path = archive ? archive : "scene.s";
    settings.gfx_bpp = 4;
    settings.gfx_flags.exported = settings.map_flags.exported = settings.pal_flags.exported = true;
    settings.gfx_flags.compression = compression_lz77;
    settings.map_flags.reduce = settings.map_flags.reduce_flips = true;
    settings.map_flags.layout = layout_screen_blocks;
    settings.pal_end = 16;
    return run_conversion(settings);
}

bool save_screen(const tdib& picture, const char* name)
{
    const DibPtr colors = dib_convert(&picture, 24);
    std::ofstream file(name, std::ios::binary);
    file << "P6\n" << colors->width << ' ' << colors->height << "\n255\n";
    for (int y = 0; y < colors->height; ++y)
        for (int x = 0; x < colors->width; ++x)
            for (int channel : {2, 1, 0})
                file << colors->row(y)[3 * x + channel];
    return file.flush().good();
}

// A format that cannot keep the picture's depth gets it in true colour.
bool save_copy(const tdib& picture, const std::string& name)
{
    if (name.ends_with(".ppm"))
        return save_screen(picture, name.c_str());
    if (FreeImage_FIFSupportsExportBPP(FreeImage_GetFIFFromFilename(name.c_str()), picture.bpp))
        return save_image_file(&picture, name);
    return save_image_file(dib_convert(&picture, 24).get(), name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: export-scene PICTURE COPY [ARCHIVE]: exports the picture to scene.s, or into ARCHIVE, and "
                   "saves a copy of it\n",
                   stderr);
        return 1;
    }
    const DibPtr picture = load_image_file(argv[1]);
    if (!picture) {
        std::fprintf(stderr, "export-scene: can't open %s: %s\n", argv[1], image_file_failure().c_str());
        return 1;
    }
    return export_tiles(*picture, argv[1], argc == 4 ? argv[3] : nullptr) && save_copy(*picture, argv[2]) ? 0 : 1;
}
