// Menus, bars and what the commands do.
#include "gui/shell/main_frame.h"

#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/dialogs/palette_viewer.h"
#include "gui/image_files.h"
#include "gui/prompts.h"
#include "gui/shell/view.h"

#include <QtWidgets>

namespace {

// Builds the window's menus and bars from one kind of command record and ties each command to the
// document or to a dialog. An action is found again by its name, so the menus must exist before
// the tool bar picks its actions from them. Opening a file, whether by dialog, recent entry or
// drop, goes through the document, whose signals refresh the recent list, the title, the export
// command and the palette viewer. A failed open ends in a warning with the path and the reason.
constexpr int recent_file_count = 4;
constexpr char recent_files_key[] = "Recent File List/Files";
constexpr FREE_IMAGE_FORMAT picture_formats[] = {FIF_BMP, FIF_GIF, FIF_JPEG, FIF_PCX, FIF_PNG, FIF_TARGA, FIF_TIFF};

// The picture must not change under the export dialog.
QString dropped_file(const QDropEvent& event)
{
    // Gives an empty string while a modal dialog is open, when the drop carries no URL, and when
    // the first URL is not a local file. Of several dropped files only the first counts.
    return QApplication::activeModalWidget() ? QString() : event.mimeData()->urls().value(0).toLocalFile();
}

QString cannot_open_message(const QString& path)
{
    // Both parts go in with one call of arg, so a "%2" inside the path is not taken for a
    // placeholder.
    return QString("Can't open %1: %2")
        .arg(QDir::toNativeSeparators(path), QString::fromStdString(image_file_failure()));
}

} // namespace

CMainFrame::CMainFrame() : tool_bar(addToolBar("Toolbar"))
{
    setCentralWidget(new CSkarmorView(document));
    setAcceptDrops(true);
    resize(800, 600);

    create_file_menu();
    create_edit_menu();
    create_view_menu();
    add_command(menuBar()->addMenu("&Help"),
                {"about", "&About skarmo...", "Display program information and version number", "", no_symbol,
                 [this] { CAboutDlg(this).exec(); }});
    create_tool_bar();
    create_status_bar();

    std::string filters;
    build_filter_list(filters, format_reads, picture_formats);
    open_dialog.set_filters(QString::fromStdString(filters));

    // Fills the entries that create_file_menu made, so it has to come after that call.
    set_recent_files(QSettings().value(recent_files_key).toStringList());
    // The opened path goes in front and its older copy further down is dropped as a duplicate, so
    // reopening a file moves it to the top.
    connect(&document, &CSkarmorDoc::opened, this,
            [this] { set_recent_files(QStringList(document.path()) + recent_files); });
    connect(&document, &CSkarmorDoc::changed, this, &CMainFrame::follow_document);
    // Nothing has been signalled yet, so this call sets the first title and the first state of the
    // export command.
    follow_document();
}

QAction* CMainFrame::add_command(QMenu* menu, const Command& command)
{
    QAction* action = menu->addAction(make_icon(command.symbol), command.text);
    action->setObjectName(command.name);
    action->setStatusTip(command.prompt);
    // The string may hold several shortcuts: "Ctrl+Z; Alt+Backspace" gives two. An empty one sets
    // none.
    if (*command.keys)
        action->setShortcuts(QKeySequence::listFromString(command.keys));
    action->setEnabled(command.handler != nullptr);
    if (command.handler)
        connect(action, &QAction::triggered, this, command.handler);
    return action;
}

void CMainFrame::create_file_menu()
{
    QMenu* menu = menuBar()->addMenu("&File");
    add_command(menu, {"new", "&New", "Create a new document", "Ctrl+N", symbol_new, [this] { document.clear(); }});
    add_command(menu,
                {"open", "&Open...", "Open an existing document", "Ctrl+O", symbol_open, [this] { ask_and_open(); }});
    add_command(menu, {"save", "&Save", "Save the active document", "Ctrl+S", symbol_save});
    add_command(menu, {"save_as", "Save &As...", "Save the active document with a new name"});
    menu->addSeparator();
    // These actions share one name, so a search by name can't tell them apart; recent_actions
    // keeps them in menu order instead. Each handler captures its index by value, because the loop
    // variable is gone when the handler runs.
    for (int index = 0; index < recent_file_count; ++index)
        recent_actions << add_command(
            menu, {"recent", "", "Open this document", "", no_symbol, [this, index] { open_recent_file(index); }});
    menu->addSeparator();
    add_command(menu, {"exit", "E&xit", "Quit the application", "", no_symbol, [this] { close(); }});
}

void CMainFrame::create_edit_menu()
{
    QMenu* menu = menuBar()->addMenu("&Edit");
    add_command(menu, {"undo", "&Undo", "Undo the last action", "Ctrl+Z; Alt+Backspace"});
    menu->addSeparator();
    add_command(menu, {"cut", "Cu&t", "Cut the selection to the clipboard", "Ctrl+X; Shift+Del", symbol_cut});
    add_command(menu, {"copy", "&Copy", "Copy the selection to the clipboard", "Ctrl+C; Ctrl+Ins", symbol_copy});
    add_command(menu, {"paste", "&Paste", "Insert the clipboard's contents", "Ctrl+V; Shift+Ins", symbol_paste});
    menu->addSeparator();
    add_command(menu, {"wu_quantize", "&Wu Quantize", "Reduce a true-color image to 256 colors", "", no_symbol,
                       [this] { document.reduce_depth(8); }});
    add_command(menu, {"nn_quantize", "&NN Quantize", ""});
    add_command(menu, {"convert_555", "Con&vert to 555", "Reduce a true-color image to 5 bits per channel", "",
                       no_symbol, [this] { document.reduce_depth(16); }});
}

void CMainFrame::create_view_menu()
{
    QMenu* menu = menuBar()->addMenu("&View");
    // Qt's own toggle action follows the bar however it is shown or hidden, so it needs no
    // handler.
    QAction* tool_bar_toggle = tool_bar->toggleViewAction();
    tool_bar_toggle->setText("&Toolbar");
    tool_bar_toggle->setStatusTip("Show or hide the toolbar");
    menu->addAction(tool_bar_toggle);
    QAction* status_bar_toggle =
        add_command(menu, {"status_bar", "&Status Bar", "Show or hide the status bar", "", no_symbol,
                           [this] { statusBar()->setVisible(statusBar()->isHidden()); }});
    // Qt flips the check mark at each click while the handler flips the bar. The two agree because
    // both start as shown. setChecked does not emit triggered, so the bar is left alone here.
    status_bar_toggle->setCheckable(true);
    status_bar_toggle->setChecked(true);
    menu->addSeparator();
    add_command(menu, {"palette_viewer", "&Palette Viewer ...", "Show the image's palette", "P", no_symbol,
                       [this] { show_palette_viewer(); }});
    add_command(menu, {"export", "GBA E&xport ..", "Export the image as GBA or NDS data", "X", symbol_export,
                       [this] { show_export_dialog(); }})
        ->setToolTip("GBA Export");
}

void CMainFrame::create_tool_bar()
{
    tool_bar->setIconSize({16, 16});
    // These are the same action objects as in the menus, so enabling or disabling one shows in
    // both places. A name that no menu has used would give null.
    tool_bar->addActions({command("new"), command("open"), command("save")});
    tool_bar->addSeparator();
    tool_bar->addAction(command("export"));
    tool_bar->addSeparator();
    tool_bar->addActions({command("cut"), command("copy"), command("paste")});
}

void CMainFrame::create_status_bar()
{
    statusBar()->addWidget(new QLabel("Ready"), 1);
    // Qt has no portable way to read the lock keys, so their panes stay blank.
    for (const char* key : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel;
        pane->setFixedWidth(fontMetrics().horizontalAdvance(key));
        statusBar()->addPermanentWidget(pane);
    }
}

void CMainFrame::follow_document()
{
    setWindowTitle(document.title() + " - " + QApplication::applicationName());
    // show_export_dialog dereferences the picture without a test and relies on this command being
    // disabled while there is none.
    command("export")->setEnabled(document.image());
    if (palette_viewer)
        palette_viewer->redraw();
}

void CMainFrame::set_recent_files(const QStringList& paths)
{
    recent_files = paths;
    // Duplicates go before the cut. With A, B, C, D stored, opening C gives C, A, B, C, D and then
    // C, A, B, D; cutting first would lose D.
    recent_files.removeDuplicates();
    recent_files = recent_files.mid(0, recent_file_count);
    QSettings().setValue(recent_files_key, recent_files);

    for (int index = 0; index < recent_file_count; ++index) {
        const bool used = index < recent_files.size();
        // Past the end of the list, value gives an empty string. A doubled ampersand is shown as
        // one, while a single one would mark the next letter as the menu key.
        const QString name = QFileInfo(recent_files.value(index)).fileName().replace("&", "&&");
        QAction* action = recent_actions[index];
        action->setText(used ? QString::asprintf("&%d ", index + 1) + name : "Recent File");
        action->setEnabled(used);
        // With no files at all, the first entry stays as a disabled placeholder.
        action->setVisible(used || index == 0);
    }
}

void CMainFrame::open_recent_file(int index)
{
    // A copy, since the handler of the opened signal replaces recent_files and a reference into
    // the list would not survive that.
    const QString path = recent_files[index];
    if (document.open(path))
        return;
    // Drops the entry that failed: index 1 of A, B, C leaves A, C. For the last entry, sliced
    // starts at the end and gives an empty list.
    set_recent_files(recent_files.first(index) + recent_files.sliced(index + 1));
    prompts.warn(this, cannot_open_message(path));
}

void CMainFrame::ask_and_open()
{
    QString path;
    open_dialog.ask(this, path, open_existing_file);
    if (!path.isEmpty() && !document.open(path))
        prompts.warn(this, cannot_open_message(path));
}

void CMainFrame::show_palette_viewer()
{
    if (!palette_viewer)
        palette_viewer = new CPaletteViewer(this, document);
    palette_viewer->show();
}

void CMainFrame::show_export_dialog()
{
    if (!export_dialog)
        export_dialog = new CExportDlg(this);
    // Runs at every request, so a dialog kept from an earlier use gets the current path and
    // picture before it appears.
    export_dialog->prepare(document.path(), *document.image());
    export_dialog->show();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dropped_file(*event).isEmpty())
        event->accept();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // A file manager deletes the file after a drop that it takes for a move.
    event->setDropAction(Qt::CopyAction);
    const QString path = dropped_file(*event);
    // The result goes back to the source of the drag: a file that can't be opened counts as a
    // refused drop.
    event->setAccepted(document.open(path));
    if (event->isAccepted())
        return;
    // The program that the file came from waits for the end of the drop, so the reason is given after it.
    QTimer::singleShot(0, this, [this, message = cannot_open_message(path)] { prompts.warn(this, message); });
}
