// The one picture that is open. It is never written back: changes last until the next picture is opened, and reach the
// disk only through an export.
#pragma once

#include "image/dib.h"

#include <QObject>

class CSkarmorDoc : public QObject {
    Q_OBJECT

public:
    const tdib* image() const { return dib.get(); }
    const QString& path() const { return file_path; }
    QString title() const;

    void clear();
    // Keeps the old picture if the file cannot be loaded.
    bool open(const QString& path);
    // Leaves a paletted picture as it is.
    void reduce_depth(int bpp);

signals:
    void opened();
    void changed();

private:
    DibPtr dib;
    QString file_path;
};
