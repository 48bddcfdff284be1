// skarmo [PICTURE]: turns pictures into tiles, maps, bitmaps and palettes for the GBA and the DS.
#include "gui/image_files.h"
#include "gui/prompts.h"
#include "gui/shell/application.h"
#include "gui/shell/main_frame.h"

#include <cstdio>
#include <string_view>

namespace {

// Answered before the windows are set up, so that it needs no display.
bool asks_for_usage(int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first != "--help" && first != "-h")
        return false;
    std::puts("usage: skarmo [PICTURE]\n"
              "Opens the window that turns pictures into tiles, maps, bitmaps and palettes for the GBA and the DS,\n"
              "with PICTURE loaded when it is given.");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (asks_for_usage(argc, argv))
        return 0;
    CSkarmorApp application(argc, argv);
    CMainFrame frame;
    const QString picture = application.arguments().value(1);
    if (!picture.isEmpty() && !frame.document.open(picture)) {
        std::fprintf(stderr, "skarmo: can't open %s: %s\n", to_native(picture).c_str(), image_file_failure().c_str());
        return 1;
    }
    frame.show();
    return application.exec();
}
