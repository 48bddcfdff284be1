// The way into the converter's core: fill a `tconvsettings` and run it. What happens, and why a run fails, goes to the
// log. A run that fails leaves existing files as they were.
#pragma once

#include "export/settings.h"

// Validates, prepares the data blocks and, unless `prepare_only` is set, writes the files.
bool run_conversion(tconvsettings& settings);

// The same for settings that may name an external tileset, which is loaded before the run and saved after it.
bool run_conversion_with_tileset(tconvsettings& settings);

// Repairs what can be repaired, with a warning for each change, and fails on the rest.
bool validate_settings(tconvsettings& settings);
