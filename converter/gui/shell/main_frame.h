// The main window: the commands, the document that they act on, and the dialogs, which are made at first use and then
// kept so that they remember the user's choices.
#pragma once

#include "gui/dialogs/file_dialog_helper.h"
#include "gui/icons.h"
#include "gui/shell/document.h"

#include <QMainWindow>

class CExportDlg;
class CPaletteViewer;

class CMainFrame : public QMainWindow {
public:
    CMainFrame();

    CSkarmorDoc document;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // An action is found by its name. One without a handler is disabled.
    struct Command {
        const char* name;
        const char* text;
        const char* prompt;
        const char* keys = "";
        Symbol symbol = no_symbol;
        std::function<void()> handler = {};
    };

    QAction* add_command(QMenu* menu, const Command& command);
    QAction* command(const char* name) const { return findChild<QAction*>(name); }
    void create_file_menu();
    void create_edit_menu();
    void create_view_menu();
    void create_tool_bar();
    void create_status_bar();

    void follow_document();
    void set_recent_files(const QStringList& paths);
    void open_recent_file(int index);
    void ask_and_open();
    void show_palette_viewer();
    void show_export_dialog();

    CFileDlgHelper open_dialog{"Open"};
    QList<QAction*> recent_actions;
    QStringList recent_files;
    QToolBar* tool_bar;
    CPaletteViewer* palette_viewer = nullptr;
    CExportDlg* export_dialog = nullptr;
};
