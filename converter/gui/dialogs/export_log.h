// The log of one export, and the dialog that shows it.
#pragma once

#include <QDialog>

#include <cstdio>

// Catches the core's log for as long as it lives, in "gxplog.txt" in the given folder. An installed program may not
// write there; the log then goes to a nameless file, so that it can still be shown.
class ExportLog {
public:
    explicit ExportLog(const QString& folder);
    ExportLog(const ExportLog&) = delete;
    ExportLog& operator=(const ExportLog&) = delete;
    ~ExportLog();

    QString text();

private:
    std::FILE* file;
};

class CExportLogDlg : public QDialog {
public:
    CExportLogDlg(QWidget* parent, const QString& text);
};
