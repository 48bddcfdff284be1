// A run from start to end, and the external tileset's way from its file and back.
#include "export/conversion.h"

#include "export/log.h"
#include "export/prepare/prepare.h"
#include "export/text.h"
#include "export/write/files.h"
#include "export/write/writers.h"

namespace {

// A file that does not exist yet starts a new set. One that exists holds tiles that earlier maps rely on, so it must
// not be replaced just because it cannot be used.
bool load_tileset(texttileset& external)
{
    DibPtr& tiles = external.tileset;
    tiles = dib_load(external.path);
    if (!tiles && is_missing(external.path)) {
        log_message(log_warning, "  Couldn't load external tileset from \n    %s.\n", external.path.c_str());
        return true;
    }
    if (tiles && tiles->bpp != 8) {
        log_message(log_warning, "  External tileset must be 8bpp. Converting.\n");
        tiles = dib_convert(tiles.get(), 8);
    }
    if (tiles && tiles->width != tile_side) {
        log_message(log_warning, "  External tileset not tiled yet. Doing so now.\n");
        tiles = dib_tile(tiles.get(), tile_side, tile_side);
    }
    return tiles || log_failure("  Couldn't load external tileset from \n    %s.\n", external.path.c_str());
}

int tile_count(const texttileset& external)
{
    return external.tileset ? external.tileset->height / tile_side : 0;
}

// Losing the file's update matters only if the map refers to tiles that the file lacks.
bool save_tileset(const texttileset& external, bool extended)
{
    if (dib_save(external.tileset.get(), external.path))
        return true;
    log_message(extended ? log_error : log_warning, "  Couldn't save external tileset to \n    %s.\n",
                external.path.c_str());
    return !extended;
}

} // namespace

bool run_conversion(tconvsettings& settings)
try {
    log_message(log_status, "Started run at: %s\n", time_stamp().c_str());
    if (!validate_settings(settings) || !prepare_data(settings))
        return false;
    if (!settings.file_flags.prepare_only && !export_data(settings))
        return false;
    log_message(log_status, "Run completed :).\n");
    return true;
} catch (const std::bad_alloc&) {
    return log_failure("  Not enough memory.\n");
}

bool run_conversion_with_tileset(tconvsettings& settings)
{
    if (!settings.gfx_flags.external_tileset)
        return run_conversion(settings);
    texttileset& external = settings.ext_tileset;
    if (!load_tileset(external))
        return false;
    const int tiles_before = tile_count(external);
    return run_conversion(settings) && save_tileset(external, tile_count(external) > tiles_before);
}
