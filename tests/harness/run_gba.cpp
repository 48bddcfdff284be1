// run-gba ROM [PICTURE.ppm]: runs a cartridge image in mGBA until the program stops, relays what it sends to the debug
// port, optionally saves the screen, and exits with the program's code.

#include <mgba/flags.h>

#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/internal/arm/arm.h>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t halt_mark = 0x48414C54;
constexpr int frame_limit = 60 * 600;
constexpr int harness_failure = 125;
constexpr unsigned screen_width = 240;
constexpr unsigned screen_height = 160;

// The run-time library sends Output at the levels "info" and "debug" and StdErr at "error" and "warning"; the second
// of each pair is a piece that does not end its line.
void relay_debug_port(mLogger*, int category, mLogLevel level, const char* format, va_list arguments)
{
    if (std::string_view(mLogCategoryId(category)) != "gba.debug")
        return;
    FILE* stream = level == mLOG_ERROR || level == mLOG_WARN ? stderr : stdout;
    // The program sent its Output first, which must not come out after StdErr where both go to one place.
    if (stream == stderr)
        std::fflush(stdout);
    std::vfprintf(stream, format, arguments);
    if (level == mLOG_ERROR || level == mLOG_INFO)
        std::fputc('\n', stream);
}

bool save_screen(const char* name, const std::vector<color_t>& pixels)
{
    FILE* file = std::fopen(name, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%u %u\n255\n", screen_width, screen_height);
    for (color_t pixel : pixels)
        for (int shift : {0, 8, 16})
            std::fputc(static_cast<int>(pixel >> shift & 0xFF), file);
    return std::fclose(file) == 0;
}

int run_until_stopped(mCore& core)
{
    const auto& cpu = *static_cast<ARMCore*>(core.cpu);
    for (int frame = 0; frame < frame_limit; ++frame) {
        core.runFrame(&core);
        if (cpu.gprs[1] == halt_mark) {
            core.runFrame(&core); // one whole frame of the final picture
            return cpu.gprs[0] & 0xFF;
        }
    }
    std::fprintf(stderr, "run-gba: the program is still running at %08X\n", static_cast<unsigned>(cpu.gprs[ARM_PC]));
    return harness_failure;
}

} // namespace

int main(int argc, char** argv)
{
    mLogger logger{relay_debug_port, nullptr};
    mLogSetDefaultLogger(&logger);
    if (argc < 2 || argc > 3) {
        std::fputs("usage: run-gba ROM [PICTURE.ppm]: runs a cartridge image and exits with the program's code\n",
                   stderr);
        return harness_failure;
    }
    mCore* core = mCoreFind(argv[1]);
    if (!core || !core->init(core) || !mCoreLoadFile(core, argv[1])) {
        std::fputs("run-gba: no cartridge image\n", stderr);
        return harness_failure;
    }
    std::vector<color_t> pixels(screen_width * screen_height);
    core->setVideoBuffer(core, pixels.data(), screen_width);
    mCoreInitConfig(core, nullptr);
    core->reset(core);

    int code = run_until_stopped(*core);
    if (argc > 2 && !save_screen(argv[2], pixels))
        code = harness_failure;
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    return code;
}
