// The choice of writer, and the plainest one.
#include "export/write/writers.h"

#include "export/log.h"
#include "export/text.h"

#include <array>

// Indexes a table of writers by the output type, so the table must keep the order of that
// enumeration. The optional header and the chosen writer share one OutputFiles, and commit runs
// last, only once both have succeeded.
bool export_data(const tconvsettings& settings)
{
    constexpr std::array writers = {export_c, export_gas, export_binary, export_gbfs};
    OutputFiles files;
    if (settings.file_flags.header && !export_header(settings, files))
        return false;
    return writers[settings.file_flags.type](settings, files) && files.commit();
}

std::vector<ExportedArray> exported_arrays(const tconvsettings& settings)
{
    std::vector<ExportedArray> arrays;
    auto add = [&](const BlockFlags& flags, const char* suffix, const char* extension, const tdatablock& block) {
        if (flags.exported)
            arrays.push_back({suffix, extension, block, flags.unit});
    };
    add(settings.pal_flags, "Pal", "pal.bin", settings.pal);
    add(settings.gfx_flags, settings.gfx_flags.bitmap ? "Bitmap" : "Tiles", "img.bin", settings.gfx);
    add(settings.map_flags, "Map", "map.bin", settings.map);
    // The meta map goes by the map's flags, so it is exported with the map and in the same unit.
    if (settings.has_metatiles())
        add(settings.map_flags, "MetaMap", "meta.bin", settings.meta);
    return arrays;
}

bool export_binary(const tconvsettings& settings, OutputFiles& files)
{
    log_message(log_status, "Export to binary files.\n");
    // An empty block is passed over without failing the export, and the first file that can't be
    // added ends it.
    for (const ExportedArray& array : exported_arrays(settings))
        if (!array.data.empty() && !files.add(replace_extension(settings.dst_path, array.extension), array.data))
            return false;
    return true;
}
