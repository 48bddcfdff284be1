// Writing the prepared blocks as C, assembler, raw files or a GBFS archive, with a C header if one is asked for.
#pragma once

#include "export/settings.h"
#include "export/write/files.h"

bool export_data(const tconvsettings& settings);

bool export_header(const tconvsettings& settings, OutputFiles& files);
bool export_c(const tconvsettings& settings, OutputFiles& files);
bool export_gas(const tconvsettings& settings, OutputFiles& files);
bool export_binary(const tconvsettings& settings, OutputFiles& files);
bool export_gbfs(const tconvsettings& settings, OutputFiles& files);

struct ExportedArray {
    const char* suffix;    // follows the symbol in the array's name
    const char* extension; // of its raw file
    ByteView data;
    Unit unit;

    size_t element_count() const { return (data.size() + unit - 1) / unit; }
};

// Those of palette, graphics, map and meta map that were asked for, in this order.
std::vector<ExportedArray> exported_arrays(const tconvsettings& settings);

// The comment that describes an export; `marker` starts a comment line.
void write_info_block(const tconvsettings& settings, std::string& out, const std::string& marker);
