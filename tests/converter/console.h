// An emulated GBA as the judge of exported data: its BIOS unpacks it and its display draws it.
#pragma once

#include "export/settings.h"

enum BiosCall { bios_lz77 = 0x11, bios_lz77_to_video = 0x12, bios_huffman = 0x13, bios_rle = 0x14 };

Bytes unpack_with_bios(BiosCall call, ByteView stream);

constexpr int screen_width = 240, screen_height = 160;

// The screen, as console colours, when the prepared blocks are shown as a background scrolled to (x, y).
std::vector<uint16_t> draw_on_console(const tconvsettings& settings, int x = 0, int y = 0);
