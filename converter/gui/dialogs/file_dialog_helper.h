// A file dialog that remembers its last file and filter in the program's profile, under its title.
#pragma once

#include "gui/prompts.h"

class CFileDlgHelper {
public:
    explicit CFileDlgHelper(QString title) : title(std::move(title)) {}

    // False if the text holds no entry.
    bool set_filters(const QString& text);

    // The first filter whose one pattern is the path's extension, or -1.
    int filter_of_path(const QString& path) const;
    QString default_extension(int index) const;

    // Gives the single-pattern filter that fits the chosen path, or -1. Without a choice the path is left empty.
    int ask(QWidget* parent, QString& path, FilePurpose purpose);

private:
    QStringList patterns(int index) const { return filters.value(index).section('|', 1).split(';'); }

    QString title;
    QStringList filters;
    int last_filter = -1;
};
