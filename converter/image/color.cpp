// Reading and comparing colours.
#include "image/color.h"

#include <cstdlib>

// Reads hexadecimal text, with the number of digits choosing the layout, and measures how far
// colours lie apart. "001F" is a console colour and gives 0xFF0000; "00001F" stays 0x00001F.
Color parse_color(const std::string& text)
{
    const auto value = static_cast<Color>(std::strtoul(text.c_str(), nullptr, 16));
    const size_t digits = text.size() - (text.starts_with("0x") || text.starts_with("0X") ? 2 : 0);
    return digits > 4 ? value : from_rgb555(swap_red_and_blue(static_cast<uint16_t>(value)));
}

// The top byte plays no part. The largest result, black against white, is 3 * 255 * 255 = 195075.
int color_distance(Color color, Color entry)
{
    const int red = red_of(color) - red_of(entry);
    const int green = green_of(color) - green_of(entry);
    const int blue = blue_of(color) - blue_of(entry);
    return red * red + green * green + blue * blue;
}
