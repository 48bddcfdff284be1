// Opening and changing the picture.
#include "gui/shell/document.h"

#include "gui/prompts.h"

#include <QFileInfo>

// Holds the open picture with its path and signals when it is replaced. A new picture is complete
// before it takes the old one's place, and the signals follow, so listeners find the new state in
// `image`.
QString CSkarmorDoc::title() const
{
    if (!dib)
        return "Untitled";
    return QFileInfo(file_path).fileName() + QString::asprintf(" [%dx%d@%d]", dib->width, dib->height, dib->bpp);
}

void CSkarmorDoc::clear()
{
    dib.reset();
    file_path.clear();
    emit changed();
}

bool CSkarmorDoc::open(const QString& path)
{
    const QFileInfo file(path);
    DibPtr loaded = file.suffix().isEmpty() ? nullptr : dib_load(to_native(path));
    if (!loaded)
        return false;
    dib = std::move(loaded);
    file_path = file.absoluteFilePath();
    // `opened` tells of a new file and comes before `changed`, which `clear` and `reduce_depth`
    // emit on its own.
    emit opened();
    emit changed();
    return true;
}

void CSkarmorDoc::reduce_depth(int bpp)
{
    if (!dib || dib->is_paletted())
        return;
    if (DibPtr reduced = dib_convert(dib.get(), bpp)) {
        dib = std::move(reduced);
        emit changed();
    }
}
