// skarmo [PICTURE]: turns pictures into tiles, maps, bitmaps and palettes for the GBA and the DS.
#include "gui/prompts.h"
#include "gui/shell/application.h"
#include "gui/shell/main_frame.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CSkarmorApp application(argc, argv);
    CMainFrame frame;
    const QString picture = application.arguments().value(1);
    if (!picture.isEmpty() && !frame.document.open(picture)) {
        std::fprintf(stderr, "skarmo: can't open %s\n", to_native(picture).c_str());
        return 1;
    }
    frame.show();
    return application.exec();
}
