// Picture files, through FreeImage, and through Qt what FreeImage cannot read. Saving, the format follows from the
// file's name.
#pragma once

#include "image/dib.h"

#include <FreeImage.h>

#include <span>

DibPtr load_image_file(const std::string& path);
/// Why the last picture that load_image_file gave no picture for could not be read.
const std::string& image_file_failure();
bool save_image_file(const tdib* dib, const std::string& path);

enum FormatCapability {
    format_reads = 0x2,
    format_writes = 0x4,
    format_writes_1bpp = 0x10, // the next six bits stand for 2, 4, 8, 16, 24 and 32 bpp
    format_writes_8bpp = 0x80,
};

int format_caps(FREE_IMAGE_FORMAT format);

// A filter text, "description|*.a;*.b|...||", for those of the formats that have a capability in `mask`, headed by an
// entry for all of them. No formats means every format. Gives the number of entries.
int build_filter_list(std::string& text, int mask, std::span<const FREE_IMAGE_FORMAT> formats = {});
