// The last touches to an image that GNU ld has made: header fields for which the compiler has settings, and zeros in
// all padding, so that the same program always gives the same file. The tool pestamp does the same for scripts, which
// is why this depends on nothing else in the compiler.
#pragma once

#include "link/coff/format.h"

#include <optional>
#include <string>

/// A field without a value stays as it is.
struct PeStamp {
    std::optional<PeSubsystem> subsystem;  ///< For WinCE, there is no choice.
    std::optional<uint32_t> image_version; ///< The major number in the lower half.
    std::optional<uint32_t> stack_reserve;
    std::optional<uint32_t> stack_commit;
    std::optional<uint32_t> loader_flags;
};

/// Returns the optional header as it then stands, or nothing if this is no PE image.
std::optional<std::string> stamp_pe_image(std::string& image, const PeStamp& stamp);
