// The dialog in which the user chooses what to export and how, and which runs the export.
#pragma once

#include "gui/dialogs/export_choices.h"
#include "gui/dialogs/form.h"

#include <QCoreApplication>
#include <QDialog>

class QPlainTextEdit;

class CExportDlg : public QDialog {
public:
    explicit CExportDlg(QWidget* parent);

    // Call before each showing. The picture must outlive the showing.
    void prepare(const QString& path, const tdib& image);
    // Exports, and closes the dialog if that worked.
    void accept() override;

    QString log_folder = QCoreApplication::applicationDirPath();

private:
    void create_controls();
    QWidget* create_image_group();
    QWidget* create_map_group();
    QWidget* create_metatile_group();
    QWidget* create_palette_group();
    QWidget* create_area_group();
    QWidget* create_file_group();
    QWidget* create_summary_group();
    QWidget* create_buttons();
    QWidget* browse_button(const char* name, void (CExportDlg::*browse)());

    void on_change(const QString& control);
    void enable_controls();
    void update_summary();
    void reload();
    std::optional<QString> ask_for_path(const char* title, const std::string& filters);
    void browse_for_output();
    void browse_for_tileset();
    bool validate();

    ExportChoices choices;
    Form form;
    const tdib* picture = nullptr;
    tconvsettings settings;
    QPlainTextEdit* summary = nullptr;
};
