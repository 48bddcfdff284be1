// export-scene PICTURE COPY.ppm: exports the picture to scene.s with the choices that examples/tiles/tiles.pp asks its
// reader to make in skarmo, and saves it in the form in which run-gba saves the screen.

#include "export/conversion.h"
#include "gui/image_files.h"

#include <fstream>

namespace {

bool export_tiles(const tdib& picture)
{
    tconvsettings settings;
    settings.src_dib = dib_clone(&picture);
    settings.file_flags.type = output_gas;
    settings.dst_path = "scene.s";
    settings.gfx_bpp = 4;
    settings.gfx_flags.exported = settings.map_flags.exported = settings.pal_flags.exported = true;
    settings.gfx_flags.compression = compression_lz77;
    settings.map_flags.reduce = settings.map_flags.reduce_flips = true;
    settings.map_flags.layout = layout_screen_blocks;
    settings.pal_end = 16;
    return run_conversion(settings);
}

bool save_copy(const tdib& picture, const char* name)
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

} // namespace

int main(int argc, char** argv)
{
    const DibPtr picture = argc == 3 ? load_image_file(argv[1]) : nullptr;
    return picture && export_tiles(*picture) && save_copy(*picture, argv[2]) ? 0 : 1;
}
