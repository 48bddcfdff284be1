// The compiler's version, and the macros by which messages and paths refer to it and to the target.
#pragma once

#include <string>
#include <string_view>

inline constexpr int version_number = 2;
inline constexpr int release_number = 3;
inline constexpr int patch_number = 1;
inline constexpr std::string_view version_string = "2.3.1";
inline constexpr std::string_view full_version_string = version_string;
inline constexpr std::string_view build_date_string = "2007/12/11";

/// Fills in $VLTVERSION, $VLTFULLVERSION, $VLTDATE, $VLTCPU, $VLTOS and $VLTTARGET.
void replace_compiler_macros(std::string& text);
