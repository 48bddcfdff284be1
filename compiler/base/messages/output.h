// What the two halves of the message system share: messages.cpp decides whether a line is written, and output.cpp
// what it looks like and where it goes.
#pragma once

#include "base/messages.h"

#include <string_view>

/// The levels that the verbosity can hide: all but `lvl_line_info`.
inline constexpr tmsglevelflags all_levels = tmsglevelflags::from_bits(0x0FFFFFFF);

/// "Error:" and the like, in the language of the catalogue; empty for the levels without one.
std::string_view level_caption(tmsglevelflags levels);
