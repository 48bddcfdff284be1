// Colours in the three layouts that meet in the converter. A picture's 16-bit pixels have red in the top field, the
// console's have blue there; mixing the two up swaps red and blue without any other sign.
#pragma once

#include <cstdint>
#include <string>

// 0xRRGGBB; the top byte means nothing.
using Color = uint32_t;

// The brightest value of a channel: a picture's has eight bits, a 16-bit pixel's five.
constexpr int channel_max = 0xFF;
constexpr int channel_max_555 = 31;

constexpr int red_of(Color color)
{
    return color >> 16 & 0xFF;
}
constexpr int green_of(Color color)
{
    return color >> 8 & 0xFF;
}
constexpr int blue_of(Color color)
{
    return color & 0xFF;
}
constexpr Color make_color(int red, int green, int blue)
{
    return red << 16 | green << 8 | blue;
}

constexpr uint16_t to_rgb555(Color color)
{
    return red_of(color) >> 3 << 10 | green_of(color) >> 3 << 5 | blue_of(color) >> 3;
}

constexpr Color from_rgb555(uint16_t pixel)
{
    auto channel = [pixel](int shift) { return (pixel >> shift & channel_max_555) * channel_max / channel_max_555; };
    return make_color(channel(10), channel(5), channel(0));
}

// Between a picture's layout and the console's, either way. Green and the alpha bit stay.
constexpr uint16_t swap_red_and_blue(uint16_t pixel)
{
    return (pixel & 0x83E0) | (pixel & channel_max_555) << 10 | (pixel >> 10 & channel_max_555);
}

constexpr uint16_t to_bgr555(Color color)
{
    return swap_red_and_blue(to_rgb555(color));
}

// Hexadecimal, with or without "0x". Up to four digits are a console colour, more are RRGGBB.
Color parse_color(const std::string& text);

// The square of the Euclidean distance.
int color_distance(Color color, Color entry);
