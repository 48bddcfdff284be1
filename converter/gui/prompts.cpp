// The prompts as the user sees them.
#include "gui/prompts.h"

#include <QApplication>
#include <QFileDialog>

namespace {

void show_warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QApplication::applicationName(), text);
}

bool show_question(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationName() : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

// Qt finds the patterns in the last pair of parentheses.
QString to_name_filter(const QString& entry)
{
    const QString description = entry.section('|', 0, 0).trimmed();
    const QString patterns = entry.section('|', 1, 1);
    const QString stem = description.chopped(description.endsWith("(" + patterns + ")") ? patterns.size() + 2 : 0);
    return stem.trimmed() + " (" + QString(patterns).replace(';', ' ') + ")";
}

// The first pattern of an entry as a suffix, or nothing where it is no plain "*.ext".
QString suffix_of(const QString& entry)
{
    const QString pattern = entry.section('|', 1, 1).section(';', 0, 0);
    const QString suffix = pattern.mid(2);
    return pattern.startsWith("*.") && !suffix.contains('*') && !suffix.contains('?') ? suffix : QString();
}

std::optional<FileChoice> show_file_dialog(QWidget* parent, const FileRequest& request)
{
    QStringList filters;
    for (const QString& entry : request.filters)
        filters << to_name_filter(entry);

    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(request.purpose == save_file ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.purpose == open_existing_file ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(request.filter_index));
    // A name typed without an extension gets the chosen filter's, before an open dialog looks for the file.
    auto follow_filter = [&](const QString& filter) {
        dialog.setDefaultSuffix(suffix_of(request.filters.value(static_cast<int>(filters.indexOf(filter)))));
    };
    follow_filter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow_filter);
    dialog.selectFile(request.proposed_name);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FileChoice{dialog.selectedFiles().value(0), static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

} // namespace

Prompts prompts{show_warning, show_question, show_file_dialog};

QStringList split_filters(const QString& text)
{
    QStringList entries;
    for (int entry = 0; entry < text.count('|') / 2; ++entry)
        entries << text.section('|', 2 * entry, 2 * entry + 1);
    return entries;
}
