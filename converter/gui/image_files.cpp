// FreeImage lays out rows as we do, but keeps the bottom row first.
#include "gui/image_files.h"

#include "export/write/files.h"

#include <algorithm>

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

bool is_565(FIBITMAP* bitmap)
{
    return FreeImage_GetBPP(bitmap) == 16 && FreeImage_GetGreenMask(bitmap) == FI16_565_GREEN_MASK;
}

DibPtr to_dib(FIBITMAP* bitmap)
{
    DibPtr dib = dib_create(FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap), FreeImage_GetBPP(bitmap),
                            FreeImage_GetBits(bitmap));
    if (!dib)
        return nullptr;
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (size_t i = 0; i < std::min<size_t>(FreeImage_GetColorsUsed(bitmap), dib->palette.size()); ++i)
        dib->palette[i] = make_color(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
    dib_flip_rows(dib.get());
    return dib;
}

Bitmap to_bitmap(const tdib& dib)
{
    Bitmap bitmap(FreeImage_Allocate(dib.width, dib.height, dib.bpp), FreeImage_Unload);
    if (!bitmap)
        return bitmap;
    std::copy(dib.pixels.begin(), dib.pixels.end(), FreeImage_GetBits(bitmap.get()));
    RGBQUAD* entry = FreeImage_GetPalette(bitmap.get());
    for (Color color : dib.palette)
        *entry++ = {BYTE(blue_of(color)), BYTE(green_of(color)), BYTE(red_of(color)), 0};
    FreeImage_FlipVertical(bitmap.get());
    return bitmap;
}

// "jpg,jpeg" gives "*.jpg;*.jpeg".
std::string patterns_of(FREE_IMAGE_FORMAT format)
{
    std::string patterns = "*.";
    for (char c : std::string_view(FreeImage_GetFIFExtensionList(format)))
        patterns += c == ',' ? ";*." : std::string(1, c);
    return patterns;
}

} // namespace

DibPtr load_image_file(const std::string& path)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return nullptr;
    Bitmap bitmap(FreeImage_Load(format, path.c_str()), FreeImage_Unload);
    // Deep grey and floating-point pictures report depths that look like ours.
    if (!bitmap || FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP)
        return nullptr;
    if (is_565(bitmap.get()))
        bitmap.reset(FreeImage_ConvertTo16Bits555(bitmap.get()));
    return bitmap ? to_dib(bitmap.get()) : nullptr;
}

// By way of memory, because FreeImage would empty the old file before it knows whether it can write the new one.
bool save_image_file(const tdib* dib, const std::string& path)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (!dib || format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        return false;
    const Bitmap bitmap = to_bitmap(*dib);
    const Memory memory(FreeImage_OpenMemory(), FreeImage_CloseMemory);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!bitmap || !memory || !FreeImage_SaveToMemory(format, bitmap.get(), memory.get()) ||
        !FreeImage_AcquireMemory(memory.get(), &data, &size))
        return false;
    OutputFiles files;
    return files.add(path, {data, size}) && files.commit();
}

int format_caps(FREE_IMAGE_FORMAT format)
{
    if (FreeImage_IsPluginEnabled(format) != 1)
        return 0;
    int caps = (FreeImage_FIFSupportsReading(format) ? format_reads : 0) |
               (FreeImage_FIFSupportsWriting(format) ? format_writes : 0);
    int bit = format_writes_1bpp;
    for (int bpp : {1, 2, 4, 8, 16, 24, 32}) {
        if (FreeImage_FIFSupportsExportBPP(format, bpp))
            caps |= bit;
        bit <<= 1;
    }
    return caps;
}

int build_filter_list(std::string& text, int mask, std::span<const FREE_IMAGE_FORMAT> formats)
{
    std::vector<FREE_IMAGE_FORMAT> kept(formats.begin(), formats.end());
    for (int format = 0; formats.empty() && format < FreeImage_GetFIFCount(); ++format)
        kept.push_back(static_cast<FREE_IMAGE_FORMAT>(format));
    std::erase_if(kept, [mask](FREE_IMAGE_FORMAT format) { return (format_caps(format) & mask) == 0; });

    std::string all_patterns, entries;
    for (FREE_IMAGE_FORMAT format : kept) {
        all_patterns += (all_patterns.empty() ? "" : ";") + patterns_of(format);
        entries += std::string(FreeImage_GetFIFDescription(format)) + " (" + FreeImage_GetFIFExtensionList(format) +
                   ")|" + patterns_of(format) + "|";
    }
    const bool combined = kept.size() > 1;
    text = (combined ? "Supported image files |" + all_patterns + "|" : "") + entries + "|";
    return static_cast<int>(kept.size()) + combined;
}
