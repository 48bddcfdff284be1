// How the export dialog behaves. Its controls are laid out in export_dialog_layout.cpp.
#include "gui/dialogs/export_dialog.h"

#include "export/conversion.h"
#include "export/text.h"
#include "gui/dialogs/export_log.h"
#include "gui/image_files.h"
#include "gui/prompts.h"

#include <QtWidgets>

namespace {

constexpr FREE_IMAGE_FORMAT tileset_formats[] = {FIF_BMP, FIF_GIF, FIF_PCX, FIF_PNG, FIF_TARGA};

// Which controls are enabled, as a list of control names and the condition. Every rule is applied after every
// change, so that no condition can miss a control that it depends on.
struct EnableRule {
    // Object names with one space between them. Each must belong to an existing widget, because
    // enable_controls uses what it finds without a test for null.
    const char* targets;
    bool enabled;
};

std::vector<EnableRule> enable_rules(const ExportChoices& choices)
{
    const bool tiles = choices.image_type == image_tiles;
    // The map box may stay ticked while another image type disables it, so the tick alone is not
    // enough.
    const bool map = tiles && choices.map;
    return {
        {"pal_start pal_count pal_trans", choices.palette},
        {"image_type depth image_compression", choices.image},
        {"trans_color", choices.image && choices.image_type == image_alpha_bitmap},
        {"map", tiles},
        {"layout reduce meta_pal map_compression tile_offset use_tileset", map},
        {"tileset_path browse_tileset", map && choices.use_tileset},
        {"reduce_pal reduce_flip", map && choices.reduce},
        {"custom_meta", tiles},
        {"meta_shape meta_step", tiles && !choices.custom_meta},
        {"meta_width meta_height", tiles && choices.custom_meta},
        {"left top width height", choices.area == area_custom},
        {"name", choices.use_name},
    };
}

} // namespace

CExportDlg::CExportDlg(QWidget* parent) : QDialog(parent), form([this](const QString& control) { on_change(control); })
{
    setWindowTitle("GBA Exporter (don't panic!)");
    setObjectName("export_dialog");
    setModal(true);
    // The controls are made once; prepare gives them new values before each showing.
    create_controls();
}

// The path comes first, because fit_to may copy the title into the name.
void CExportDlg::prepare(const QString& path, const tdib& image)
{
    picture = &image;
    choices.set_path(to_native(path));
    choices.fit_to(image);
    enable_controls();
    reload();
}

void CExportDlg::on_change(const QString& control)
{
    // The type is also read from the path's extension. If "hero.c" stayed in the field after GBFS
    // was chosen, the next set_path would turn the type back to C.
    if (control == "output_type") {
        const std::string path = replace_extension(choices.path, output_extensions[choices.output_type]);
        findChild<QLineEdit*>("path")->setText(from_native(path));
    }
    // Must come before the summary, which asks whether custom_meta is enabled.
    enable_controls();
    update_summary();
}

void CExportDlg::enable_controls()
{
    for (const EnableRule& rule : enable_rules(choices))
        for (const QString& target : QString(rule.targets).split(' '))
            findChild<QWidget*>(target)->setEnabled(rule.enabled);
    // Labels have no rules of their own and follow the control that group() made their buddy.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());
}

void CExportDlg::update_summary()
{
    // A start of 200 leaves room for 56 colours, so a count of 100 is rewritten as 56. It goes
    // through the field so that the user sees the change.
    if (const int room = 256 - choices.pal_start; choices.palette && choices.pal_count > room)
        findChild<QLineEdit*>("pal_count")->setText(QString::number(room));
    summary->setPlainText(from_native(choices.summary(*picture, findChild<QWidget*>("custom_meta")->isEnabled())));
}

void CExportDlg::reload()
{
    form.load();
    update_summary();
}

std::optional<QString> CExportDlg::ask_for_path(const char* title, const std::string& filters)
{
    // Nothing is returned if the user cancels, and the callers then change nothing.
    const std::optional<FileChoice> choice = prompts.choose_file(
        this, {name_any_file, title, from_native(choices.folder), split_filters(QString::fromStdString(filters))});
    return choice ? std::optional(choice->path) : std::nullopt;
}

void CExportDlg::browse_for_output()
{
    if (const auto path = ask_for_path("Get File Path", "GBA data (*.c;*.s;*.o;*.bin)|*.c;*.s;*.o;*.bin|")) {
        // Folder, title and type may all change with the path, so every control is reloaded.
        choices.set_path(to_native(*path));
        reload();
    }
}

void CExportDlg::browse_for_tileset()
{
    std::string filters;
    build_filter_list(filters, format_writes_8bpp, tileset_formats);
    if (const auto path = ask_for_path("Get Tileset Path", filters))
        findChild<QLineEdit*>("tileset_path")->setText(*path);
}

bool CExportDlg::validate()
{
    // The numbers have to be in order before settings are built from them.
    if (!form.check_numbers())
        return false;
    settings = choices.to_settings(*picture);
    // Building the settings may have filled in a colour or a tileset path, which should now show.
    reload();
    if (validate_settings(settings))
        return true;
    if (prompts.ask(this, QMessageBox::Warning, "Validation", "Validation encountered problems, accept alterations?")) {
        choices.adopt(settings);
        // The adopted image type may differ, and with it the controls that apply.
        enable_controls();
        reload();
    }
    // False even when the alterations were accepted: the user gets to see them, and has to start
    // the export again.
    return false;
}

void CExportDlg::accept()
{
    bool succeeded;
    QString log_text;
    {
        // Opened before validation, so that its messages are caught as well. The block ends the
        // log's life before the questions below are asked, and the text is taken while the file is
        // still open.
        ExportLog log(log_folder);
        if (!validate())
            return;
        succeeded = run_conversion_with_tileset(settings);
        log_text = log.text();
    }
    if (prompts.ask(this, succeeded ? QMessageBox::Information : QMessageBox::Critical, {},
                    succeeded ? "Export succeeded. Show log?" : "Export failed. Show Log?"))
        CExportLogDlg(this, log_text).exec();
    // After a failure the dialog stays open with its choices, ready for another try.
    if (succeeded)
        QDialog::accept();
}
