// Every message box and file dialog goes through `prompts`, so that tests can answer in the user's place.
#pragma once

#include <QFile>
#include <QMessageBox>

#include <functional>
#include <optional>

enum FilePurpose { open_existing_file, name_any_file, save_file };

struct FileRequest {
    FilePurpose purpose;
    QString title;
    QString folder;
    QStringList filters; // each "description|*.a;*.b"
    int filter_index = 0;
    QString proposed_name = {};
};

struct FileChoice {
    QString path;
    int filter_index;
};

struct Prompts {
    std::function<void(QWidget* parent, const QString& text)> warn;
    // Yes or no. An empty caption stands for the program's name.
    std::function<bool(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)> ask;
    std::function<std::optional<FileChoice>(QWidget* parent, const FileRequest& request)> choose_file;
};

extern Prompts prompts;

// The entries of a filter text, in which bars follow both descriptions and patterns.
QStringList split_filters(const QString& text);

// The core takes paths as the file system spells them.
inline std::string to_native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
inline QString from_native(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}
