// The cartridge makes one BIOS call, or none, and then idles.
#include "console.h"

#include "image/bits.h"

#include <mgba/flags.h>

#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>

#include <bit>

namespace {

// Builds a tiny cartridge in memory and runs it on an emulated GBA. To unpack, the program loads
// two registers, makes the BIOS call and idles, and the result is read back over the bus. To draw,
// the program only idles while the blocks are written into palette and video memory from outside,
// and the screen is read instead. Each call uses a new Console, and frames must run between the
// setup and the reading.
constexpr uint32_t work_ram = 0x02000000, palette_ram = 0x05000000, video_ram = 0x06000000, cartridge = 0x08000000;
constexpr uint32_t display_control = 0x04000000, bg2_control = 0x0400000C;
constexpr uint32_t bg2_scroll_x = 0x04000018, bg2_scroll_y = 0x0400001A, bg2_origin_x = 0x04000028,
                   bg2_origin_y = 0x0400002C;
constexpr uint32_t entry_point = 0xC0, data_offset = 0x200;
// A branch goes to its own address plus 8 plus four times its signed low 24 bits: 8 + 4 * 0x2E =
// 0xC0, which is entry_point, and 8 - 4 * 2 = 0. Moving entry_point means changing the first word
// too.
constexpr uint32_t branch_to_entry = 0xEA00002E, branch_to_self = 0xEAFFFFFE;

class Console {
public:
    explicit Console(std::initializer_list<uint32_t> code, ByteView data = {})
    {
        static mLogger silence{[](mLogger*, int, mLogLevel, const char*, va_list) {}, nullptr};
        mLogSetDefaultLogger(&silence);

        Bytes rom(data_offset);
        store_u32(&rom[0], branch_to_entry);
        rom[0xB2] = 0x96; // marks a cartridge header
        for (size_t i = 0; i < code.size(); ++i)
            store_u32(&rom[entry_point + 4 * i], code.begin()[i]);
        rom.insert(rom.end(), data.begin(), data.end());
        rom.resize(std::max<size_t>(rom.size(), 1 << 19)); // a smaller image may pass for a multiboot program

        core->init(core);
        mCoreInitConfig(core, nullptr);
        // The core keeps drawing into this buffer, so `screen` must not be resized while the core
        // exists.
        core->setVideoBuffer(core, screen.data(), screen_width);
        core->loadROM(core, VFileMemChunk(rom.data(), rom.size()));
        core->reset(core);
    }

    ~Console()
    {
        // The configuration is a part of the core, so it has to go while the core still exists.
        mCoreConfigDeinit(&core->config);
        core->deinit(core);
    }

    void write(uint32_t address, uint16_t value) { core->busWrite16(core, address, value); }

    // Writes halfwords, since palette and video memory do not store single bytes as given. The
    // data must have an even length.
    void write(uint32_t address, ByteView data)
    {
        for (size_t i = 0; i < data.size(); i += 2)
            write(address + i, load_u16(&data[i]));
    }

    void run_frames()
    {
        core->runFrame(core);
        core->runFrame(core);
    }

    mCore* core = GBACoreCreate();
    std::vector<color_t> screen = std::vector<color_t>(screen_width * screen_height);
};

void show_map(Console& console, const tconvsettings& settings, int x, int y)
{
    constexpr uint16_t map_block = 24, bg2_on = 0x400, colors_256 = 0x80;
    const bool affine = settings.map_flags.layout == layout_affine;
    const unsigned width = settings.area_width(), height = settings.area_height();
    // An affine map is square, and 128, 256, 512 and 1024 pixels give 0 to 3. Otherwise bit 0
    // means wide and bit 1 tall, so 512 x 512 gives 3.
    const int size = affine ? std::countr_zero(width / 128) : (width > 256) + 2 * (height > 256);
    console.write(video_ram + map_block * 0x800, settings.map);
    console.write(bg2_control, size << 14 | map_block << 8 | (settings.gfx_bpp == 8 ? colors_256 : 0));
    // Affine origins have 8 fractional bits, and only their low halfword is written, so x and y
    // must stay within 0 to 255 there.
    console.write(affine ? bg2_origin_x : bg2_scroll_x, affine ? x << 8 : x);
    console.write(affine ? bg2_origin_y : bg2_scroll_y, affine ? y << 8 : y);
    console.write(display_control, bg2_on | (affine ? 1 : 0));
}

} // namespace

Bytes unpack_with_bios(BiosCall call, ByteView stream)
{
    constexpr uint32_t load_r0 = 0xE59F0008, load_r1 = 0xE59F1008, software_interrupt = 0xEF000000;
    const uint32_t target = call == bios_lz77_to_video ? video_ram : work_ram;
    // Each load reads the word 16 bytes after itself, so r0 gets the fifth word, the stream's
    // address, and r1 the sixth. An instruction added before these two words would shift them out
    // of place.
    Console console(
        {load_r0, load_r1, software_interrupt | call << 16, branch_to_self, cartridge + data_offset, target}, stream);
    console.run_frames();
    // The size comes from the upper 24 bits of the stream's header, so a wrong header also shows
    // as a difference.
    Bytes unpacked(load_u32(stream.data()) >> 8);
    for (size_t i = 0; i < unpacked.size(); ++i)
        unpacked[i] = console.core->busRead8(console.core, target + i);
    return unpacked;
}

std::vector<uint16_t> draw_on_console(const tconvsettings& settings, int x, int y)
{
    constexpr uint16_t true_color_mode = 0x403, paletted_bitmap_mode = 0x404;
    Console console({branch_to_self});
    console.write(palette_ram, settings.pal);
    console.write(video_ram, settings.gfx);
    if (settings.gfx_flags.bitmap)
        console.write(display_control, settings.gfx_bpp == 16 ? true_color_mode : paletted_bitmap_mode);
    else
        show_map(console, settings, x, y);
    console.run_frames();

    std::vector<uint16_t> pixels;
    for (color_t pixel : console.screen) // red in the low byte
        pixels.push_back(to_rgb555(pixel));
    return pixels;
}
