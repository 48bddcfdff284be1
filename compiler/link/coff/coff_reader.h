// Reading COFF object files, the compiler's own and those of the GNU tools.
#pragma once

#include "asm/object/object_file.h"

/// Null after reporting that the file is damaged.
std::unique_ptr<TObjData> read_coff_object(const tobjectreader& reader);
