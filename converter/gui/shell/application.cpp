// What must be set before the first window is made.
#include "gui/shell/application.h"

#include "gui/icons.h"
#include "gui/image_files.h"

CSkarmorApp::CSkarmorApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // These two also name the profile that every QSettings opens.
    setOrganizationName("Muravel");
    setApplicationName("skarmo");
    setApplicationVersion("1.0");
    setWindowIcon(make_icon(symbol_program));
    set_image_loader(load_image_file);
    set_image_saver(save_image_file);
}
