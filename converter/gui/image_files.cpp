// FreeImage lays out rows as we do, but keeps the bottom row first. What it cannot read, such as the BMP files with
// the newer headers that most tools write today, is given to Qt, which reads rows top first.
//
// The trap: FreeImage and the format libraries under it write what they find odd straight to standard error, some
// sixty lines for a common TIFF file. While they read, standard error goes to a scratch file.
#include "gui/image_files.h"

#include "export/write/files.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

// Loads and saves pictures, converting between the program's `tdib`, FreeImage's bitmaps and Qt's
// images. Loading tries FreeImage if it can read the format that the file name suggests, and turns
// to Qt when that yields no bitmap; `last_failure` is cleared at each load and carries a reason to
// `image_file_failure`. Saving encodes in memory and passes the bytes to `OutputFiles`. The
// remaining functions describe FreeImage's formats as capability bits and as a filter text that
// `split_filters` can take apart.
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
    // Above 8 bpp FreeImage counts no colours and gives a null palette, and the loop does not run.
    // The smaller size keeps the index within both palettes.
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
    // One block copy for all rows, which relies on both sides having the same pitch.
    std::copy(dib.pixels.begin(), dib.pixels.end(), FreeImage_GetBits(bitmap.get()));
    RGBQUAD* entry = FreeImage_GetPalette(bitmap.get());
    // A dib without palette entries skips the loop, so the null `entry` of a deep bitmap is not
    // touched.
    for (Color color : dib.palette)
        *entry++ = {BYTE(blue_of(color)), BYTE(green_of(color)), BYTE(red_of(color)), 0};
    FreeImage_FlipVertical(bitmap.get());
    return bitmap;
}

std::string last_failure;

// Redirects the file descriptor and not just a stream, so it catches library output however it is
// written. This affects the whole process while the object lives. `saved` stays at -1 when nothing
// was redirected, and the destructor then has nothing to restore.
class QuietStandardError {
public:
    QuietStandardError() : scratch(std::tmpfile())
    {
        // Text that is already buffered belongs to the real standard error and must leave before
        // the switch.
        std::fflush(stderr);
        if (scratch)
            saved = dup(STDERR_FILENO);
        if (saved >= 0 && dup2(fileno(scratch), STDERR_FILENO) < 0) {
            close(saved);
            saved = -1;
        }
    }
    ~QuietStandardError()
    {
        // What is buffered now was written during the redirection, so it has to reach the scratch
        // file before the descriptor is put back.
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
        if (scratch)
            std::fclose(scratch);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    std::FILE* scratch;
    int saved = -1;
};

DibPtr from_qimage(const QImage& image)
{
    // Any image with a colour table becomes 8 bpp, even one of 1 bpp. The others become 32 bpp
    // with alpha or 24 bpp without.
    const bool paletted = image.colorCount() > 0;
    const QImage converted = image.convertToFormat(paletted                  ? QImage::Format_Indexed8
                                                   : image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                             : QImage::Format_BGR888);
    DibPtr dib = dib_create(converted.width(), converted.height(), paletted ? 8 : converted.depth());
    if (!dib || converted.isNull())
        return nullptr;
    // The two sides may pad their rows differently, so each row is copied by itself, up to the
    // shorter length. Both keep the top row first, and no flip is needed.
    const size_t row_bytes = std::min<size_t>(dib->pitch, converted.bytesPerLine());
    for (int y = 0; y < dib->height; ++y)
        std::memcpy(dib->row(y), converted.constScanLine(y), row_bytes);
    const QList<QRgb> colors = converted.colorTable();
    for (size_t i = 0; i < std::min<size_t>(colors.size(), dib->palette.size()); ++i)
        dib->palette[i] = make_color(qRed(colors[i]), qGreen(colors[i]), qBlue(colors[i]));
    return dib;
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
    last_failure.clear();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format)) {
        // Declared before `bitmap` and so destroyed after it, which keeps the unloading quiet as
        // well.
        const QuietStandardError quiet;
        Bitmap bitmap(FreeImage_Load(format, path.c_str()), FreeImage_Unload);
        // Deep grey and floating-point pictures report depths that look like ours.
        if (bitmap && FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) {
            // Qt is not tried in this case, since the function returns with its own reason.
            last_failure = "its pixels are not of a kind that the converter works with";
            return nullptr;
        }
        // `to_dib` passes on the depth of 16 but no colour masks, so 5-6-5 pixels must become
        // 5-5-5 first. If the conversion fails, the bitmap is null and Qt gets its turn.
        if (bitmap && is_565(bitmap.get()))
            bitmap.reset(FreeImage_ConvertTo16Bits555(bitmap.get()));
        if (bitmap)
            return to_dib(bitmap.get());
    }
    QImageReader reader(QString::fromLocal8Bit(path.c_str()));
    const QImage image = reader.read();
    if (!image.isNull())
        return from_qimage(image);
    last_failure = reader.errorString().toLocal8Bit().toStdString();
    return nullptr;
}

const std::string& image_file_failure()
{
    return last_failure;
}

// By way of memory, because FreeImage would empty the old file before it knows whether it can write the new one.
bool save_image_file(const tdib* dib, const std::string& path)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (!dib || format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
        return false;
    const Bitmap bitmap = to_bitmap(*dib);
    const Memory memory(FreeImage_OpenMemory(), FreeImage_CloseMemory);
    // This will point into the buffer that `memory` owns, so `memory` has to live until the commit
    // is done.
    BYTE* data = nullptr;
    DWORD size = 0;
    // A failure in any of these steps returns before `files` exists, with the old file untouched.
    if (!bitmap || !memory || !FreeImage_SaveToMemory(format, bitmap.get(), memory.get()) ||
        !FreeImage_AcquireMemory(memory.get(), &data, &size))
        return false;
    OutputFiles files;
    return files.add(path, {data, size}) && files.commit();
}

int format_caps(FREE_IMAGE_FORMAT format)
{
    // FreeImage answers -1 for a format it does not know, which a plain test for non-zero would
    // let through.
    if (FreeImage_IsPluginEnabled(format) != 1)
        return 0;
    int caps = (FreeImage_FIFSupportsReading(format) ? format_reads : 0) |
               (FreeImage_FIFSupportsWriting(format) ? format_writes : 0);
    // The bit moves on at each depth, supported or not: 1 bpp is 0x10, 8 bpp is 0x80 and 32 bpp is
    // 0x400.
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
    // One bit in common with the mask is enough to stay. A mask of 0 keeps nothing.
    std::erase_if(kept, [mask](FREE_IMAGE_FORMAT format) { return (format_caps(format) & mask) == 0; });

    std::string all_patterns, entries;
    for (FREE_IMAGE_FORMAT format : kept) {
        all_patterns += (all_patterns.empty() ? "" : ";") + patterns_of(format);
        entries += std::string(FreeImage_GetFIFDescription(format)) + " (" + FreeImage_GetFIFExtensionList(format) +
                   ")|" + patterns_of(format) + "|";
    }
    // With two or more formats the combined entry takes index 0, and each format's own entry moves
    // up by one.
    const bool combined = kept.size() > 1;
    // Each entry brings two bars and the end adds one: three entries make 7 bars, and
    // `split_filters` gets 7 / 2 = 3. With no format kept the text is "|", which gives 1 / 2 = 0
    // entries.
    text = (combined ? "Supported image files |" + all_patterns + "|" : "") + entries + "|";
    return static_cast<int>(kept.size()) + combined;
}
