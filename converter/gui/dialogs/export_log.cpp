// Catching and showing the log of an export.
#include "gui/dialogs/export_log.h"

#include "export/log.h"
#include "gui/prompts.h"

#include <QtWidgets>

// Sends the core's log to a file that can be written and read back, and shows the text in a
// dialog. The log is open from constructor to destructor, so text() has to be called within that
// time.
ExportLog::ExportLog(const QString& folder) : file(std::fopen(to_native(folder + "/gxplog.txt").c_str(), "w+"))
{
    if (!file)
        file = std::tmpfile();
    if (file)
        log_open(log_status, file);
}

ExportLog::~ExportLog()
{
    // The log is closed first, so that it no longer holds the file when that is closed.
    log_close();
    if (file)
        std::fclose(file);
}

QString ExportLog::text()
{
    if (!file)
        return {};
    // Reading after writing on one stream needs a repositioning in between.
    std::rewind(file);
    std::string bytes;
    // An int, so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    return from_native(bytes);
}

CExportLogDlg::CExportLogDlg(QWidget* parent, const QString& text) : QDialog(parent)
{
    setWindowTitle("Export Log");
    resize(680, 460);
    auto* view = new QPlainTextEdit(text);
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
}
