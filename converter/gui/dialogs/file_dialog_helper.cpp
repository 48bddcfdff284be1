// Filters, default extensions and the profile entries of a file dialog.
#include "gui/dialogs/file_dialog_helper.h"

#include <QFileInfo>
#include <QSettings>

// Splits a filter text into entries, finds the filter that stands for a file's extension, and runs
// the dialog between reading and writing the profile. The profile supplies the filter index only
// while `last_filter` is negative, so later calls go on from the one last chosen in this object.
bool CFileDlgHelper::set_filters(const QString& text)
{
    filters = split_filters(text);
    return !filters.isEmpty();
}

// A filter with several patterns does not count: for `a.jpg`, "*.jpg;*.jpeg" is passed over and
// "*.jpg" fits.
int CFileDlgHelper::filter_of_path(const QString& path) const
{
    const QString wanted = "*." + QFileInfo(path).suffix();
    for (int index = 0; index < filters.size(); ++index)
        if (const QStringList listed = patterns(index); listed.contains(wanted) && listed.size() == 1)
            return index;
    return -1;
}

QString CFileDlgHelper::default_extension(int index) const
{
    const QString pattern = patterns(index).first();
    return pattern.startsWith("*.") ? pattern.mid(2) : QString();
}

int CFileDlgHelper::ask(QWidget* parent, QString& path, FilePurpose purpose)
{
    QSettings profile;
    const QString file_key = "Last File/" + title, filter_key = "Last Filter/" + title;
    if (last_filter < 0)
        last_filter = profile.value(filter_key, 0).toInt();
    const QString folder = QFileInfo(path.contains('/') ? path : profile.value(file_key).toString()).path();
    const QString name = purpose == save_file ? QFileInfo(path).completeBaseName() : QString();

    // The folder and the proposed name come from the old path, so it may be emptied only now.
    path.clear();
    std::optional<FileChoice> choice =
        prompts.choose_file(parent, {purpose, title, folder, filters, last_filter, name});
    if (!choice)
        return -1;
    last_filter = choice->filter_index;
    if (QFileInfo(choice->path).suffix().isEmpty() && last_filter >= 0) {
        const QString extension = default_extension(last_filter);
        // A pattern such as "*.*" gives the extension "*", which cannot complete a name. The call
        // then ends like a cancelled dialog: -1, an empty path and an unchanged profile.
        if (extension.isEmpty() || extension.contains('*') || extension.contains('?'))
            return -1;
        choice->path += "." + extension;
    }
    path = choice->path;
    profile.setValue(file_key, path);
    profile.setValue(filter_key, last_filter);
    return filter_of_path(path);
}
