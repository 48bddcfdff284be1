// Drives the windows as a user would, with scripted answers to message boxes and file dialogs.
#include "gui/dialogs/export_dialog.h"
#include "gui/shell/application.h"
#include "gui/shell/main_frame.h"
#include "gui/shell/view.h"

#include <QTest>
#include <QtWidgets>

namespace {

// Both sides stay below 256, so each fits in the single byte that save_as_pcx gives it.
constexpr int picture_width = 32, picture_height = 16;

// Sixteen colours, one for each square of 8 x 4 pixels.
QImage test_picture()
{
    QImage picture(picture_width, picture_height, QImage::Format_RGB888);
    // Red grows with x and green with y, so a mirrored, overturned or channel-swapped picture
    // compares unequal. Pixel (9, 5), for instance, gets red 1 * 80, green 1 * 70 and blue 33.
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x)
            picture.setPixel(x, y, qRgb(x / 8 * 80, y / 4 * 70, 33));
    return picture;
}

// A missing or unreadable file gives the same empty array as an empty one. Relative names resolve
// against the current directory, which init() sets to the test's own folder.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FreeImage cannot write this format and Qt knows nothing of it.
void save_as_pcx(const QImage& picture, const QString& path)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper alone, and the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray header = QByteArray("\x0A\x05\x01\x08").leftJustified(128, 0);
    // PCX stores the last column and row, not the size: 31 and 15 here. The high bytes of these
    // little-endian fields stay zero from the padding.
    header[8] = picture_width - 1;
    header[10] = picture_height - 1;
    header[65] = 3; // planes
    header[66] = picture_width;
    file.write(header);
    // Each row is written as three planes, red, green and blue in turn, by shifting the matching
    // byte of the QRgb down to the lowest place.
    for (int y = 0; y < picture_height; ++y)
        for (int shift : {16, 8, 0})
            for (int x = 0; x < picture_width; ++x) {
                // A byte with its two top bits set is a run count in PCX, so large values need
                // this prefix. Without it the red value 240 (F0h) would read as a run of 48.
                file.putChar('\xC1'); // a run of one
                file.putChar(static_cast<char>(picture.pixel(x, y) >> shift));
            }
}

} // namespace

// QTest calls init() before and cleanup() after each test, so a test gets a new folder and a new
// frame. The scripted prompts write to messages and last_request and reply from answer and
// file_choice, which a test sets before the action that asks.
class Windows : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> folder;
    // Optional, so that start() can replace the frame in the middle of a test to play a restart.
    std::optional<CMainFrame> frame;
    // Collects warnings and questions alike, in order; comparing its size also proves that no
    // unexpected message came.
    QStringList messages;
    bool answer = false;
    FileRequest last_request;
    // Stays in force until changed; an empty value plays a user who cancels the file dialog.
    std::optional<FileChoice> file_choice;
    // Copied while the object is constructed, before init() overwrites the global prompts, so one
    // test can still reach the genuine file dialog.
    const Prompts real_prompts = prompts;

    template <typename T = QWidget>
    T* find(const char* name)
    {
        // Searches all descendants of the frame by object name, dialogs included, and gives null
        // when the name or type does not match. The helpers below use the result unchecked.
        return frame->findChild<T*>(name);
    }
    void trigger(const char* command) { find<QAction>(command)->trigger(); }
    // Qt ignores click() on a disabled button, so a control must be enabled by earlier steps
    // first.
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    void select(const char* name, const char* item) { find<QComboBox>(name)->setCurrentText(item); }
    // Reading the property by its name lets one helper serve labels, line edits and buttons.
    QString text(const char* name) { return find(name)->property("text").toString(); }
    CSkarmorView* view() { return static_cast<CSkarmorView*>(frame->centralWidget()); }
    // QImage equality compares formats too, hence the conversion to the format of test_picture().
    QImage shown(QRect area) { return view()->grab(area).toImage().convertToFormat(QImage::Format_RGB888); }

    // Sends real key events, so that validators and edit signals take part as they would not with
    // setText() alone. Empty keys just leave the field cleared.
    void type(const char* name, const QString& keys)
    {
        find<QLineEdit>(name)->clear();
        QTest::keyClicks(find(name), keys);
    }

    void start()
    {
        // emplace() destroys an existing frame before it constructs the new one, so whatever the
        // old one stores on its way out is there for its successor.
        frame.emplace();
        frame->show();
        // Shortcuts sent by keyClick need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&*frame));
    }

    void open(const QString& name, int filter = 0)
    {
        file_choice = {folder->filePath(name), filter};
        trigger("open");
    }

    CExportDlg* show_export_dialog()
    {
        trigger("export");
        auto* dialog = static_cast<CExportDlg*>(find("export_dialog"));
        // Set before OK is pressed, so that gxplog.txt lands in the test's folder, where
        // contents() looks for it.
        dialog->log_folder = folder->path();
        return dialog;
    }

    // Presses OK and agrees to see the log.
    QString export_and_read_log()
    {
        QString log;
        answer = true;
        // Queued before the click because the log window is modal: click("ok") does not return
        // until it closes. The timer fires inside that window's event loop, reads the text and
        // closes it; log is still alive then, so capturing by reference holds.
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            log = dialog->windowTitle() + "\n" + dialog->findChild<QPlainTextEdit*>()->toPlainText();
            dialog->close();
        });
        click("ok");
        // Later questions are refused again unless a test says otherwise.
        answer = false;
        return log;
    }

private slots:
    void init()
    {
        // Replacing the old QTemporaryDir also deletes the previous test's folder from disk.
        folder.emplace();
        QDir::setCurrent(folder->path());
        // setPath() affects only QSettings objects created afterwards, so it has to come before
        // start().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
        test_picture().save("pic.png");
        messages.clear();
        prompts.warn = [this](QWidget*, const QString& message) { messages << message; };
        prompts.ask = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& message) {
            messages << message;
            return answer;
        };
        prompts.choose_file = [this](QWidget*, const FileRequest& request) {
            last_request = request;
            return file_choice;
        };
        // Comes last: the frame must find the scripted prompts, the settings path and the current
        // directory in place.
        start();
    }

    void cleanup()
    {
        frame.reset();
        // Leaves the folder before the next init() deletes it, since some systems refuse to remove
        // a current directory.
        QDir::setCurrent(QDir::tempPath());
    }

    void shows_pictures_upright()
    {
        QCOMPARE(frame->windowTitle(), "Untitled - skarmo");
        QVERIFY(!find<QAction>("export")->isEnabled());
        test_picture().save("pic.bmp");
        save_as_pcx(test_picture(), "pic.pcx");
        for (const QString name : {"pic.bmp", "pic.png", "pic.pcx"}) {
            open(name);
            QCOMPARE(frame->windowTitle(), name + " [32x16@24] - skarmo");
            // At the initial zoom one picture pixel covers one view pixel, starting at the view's
            // top left corner.
            QCOMPARE(shown(test_picture().rect()), test_picture());
        }
        QVERIFY(last_request.filters.first().contains("*.pcx"));

        // Ctrl+S on a format that cannot be written must leave the file as it was, byte for byte.
        const QByteArray before = contents("pic.pcx");
        QTest::keyClick(&*frame, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(contents("pic.pcx"), before);
        // 40 bytes keep the PNG signature and header chunk (8 + 25 = 33) but no pixel data, so the
        // type is still recognised and reading fails later.
        QFile::resize("pic.png", 40);
        open("pic.png");
        QCOMPARE(frame->windowTitle(), "pic.pcx [32x16@24] - skarmo");
        QCOMPARE(messages.size(), 1); // and it says why
        QVERIFY(
            messages.first().startsWith("Can't open " + QDir::toNativeSeparators(folder->filePath("pic.png")) + ": "));
        // A length beyond the fixed words plus the path means that a reason follows the colon.
        // Native separators do not change the length.
        QVERIFY(messages.first().size() > QString("Can't open : ").size() + folder->filePath("pic.png").size());
        QTest::keyClick(&*frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frame->windowTitle(), "Untitled - skarmo");
    }

    // Takes a parameter, so QTest does not run it as a test although it stands among the slots.
    void drop(const QString& name)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder->filePath(name))});
        QDragEnterEvent enter({}, Qt::CopyAction, &data, {}, {});
        QDropEvent drop({}, Qt::CopyAction, &data, {}, {});
        QApplication::sendEvent(&*frame, &enter);
        QApplication::sendEvent(&*frame, &drop);
    }

    // Each road that opens a picture says why one cannot be read, and leaves the picture shown.
    void opens_a_dropped_file()
    {
        drop("pic.png");
        QCOMPARE(frame->windowTitle(), "pic.png [32x16@24] - skarmo");
        QFile("pic.png").copy("broken.png");
        QFile::resize("broken.png", 40);
        drop("broken.png");
        // Retries while events are processed, as the message may come after the drop handler has
        // returned.
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith("Can't open " + QDir::toNativeSeparators(folder->filePath("broken.png"))));
        QCOMPARE(frame->windowTitle(), "pic.png [32x16@24] - skarmo");
    }

    void zooms_and_pans()
    {
        open("pic.png");
        // 120 units of angle make one step, which doubles or halves the zoom; 256 is actual size.
        // The first 60 changes nothing, the second completes a step. Ten steps up stop at 4096,
        // ten down at 64, and four up give 64 * 16 = 1024.
        for (auto [angle, zoom] : {std::pair{60, 256}, {60, 512}, {1200, 4096}, {-1200, 64}, {480, 1024}}) {
            QWheelEvent wheel({}, {}, {}, {0, angle}, {}, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view(), &wheel);
            QCOMPARE(view()->zoom, zoom);
        }
        QTest::mousePress(view(), Qt::MiddleButton, {}, {10, 10});
        QTest::mouseMove(view(), {40, 30});
        QTest::mouseRelease(view(), Qt::MiddleButton, {}, {40, 30});
        // The drag moved the picture by (40 - 10, 30 - 10), so its corner is at (30, 20); at zoom
        // 1024 it is four times as large, 128 x 64.
        QCOMPARE(shown({30, 20, 128, 64}), test_picture().scaled(128, 64));
    }

    void quantizes_and_shows_the_palette()
    {
        open("pic.png");
        QTest::keyClick(&*frame, Qt::Key_P);
        QWidget* viewer = find("palette_viewer");
        QVERIFY(viewer && QTest::qWaitForWindowExposed(viewer));
        // Swatches are 8 pixels wide inside a border of 1, so entry 4 begins 32 pixels in; 3 more
        // reach well inside it.
        const QPoint grid = find("swatches")->pos() + QPoint(1, 1), fifth = grid + QPoint(4 * 8 + 3, 3);
        auto on_screen = [&] { return viewer->screen()->grabWindow(viewer->winId()).toImage().pixelColor(fifth); };
        // The 24-bit picture has no palette, so the swatch shows the plain button colour. The grab
        // comes from the screen, which may lag behind, hence the retry.
        QTRY_COMPARE(on_screen(), viewer->palette().button().color());

        trigger("wu_quantize");
        trigger("convert_555");
        QCOMPARE(frame->windowTitle(), "pic.png [32x16@8] - skarmo");
        // Exact equality shows that convert_555 left the 8-bit picture alone: a green of 70 would
        // not survive rounding to five bits.
        QCOMPARE(shown(test_picture().rect()), test_picture());
        // Read from the document because the quantizer decides the order of the entries; only the
        // blue of 33 is common to all colours.
        const QColor color(frame->document.image()->palette[4]);
        QTRY_COMPARE(on_screen(), color);
        QTest::mouseMove(viewer->windowHandle(), fifth);
        QCOMPARE(text("index"), "04h");
        QCOMPARE(text("color"), QString::asprintf("r%d, g%d, b33", color.red(), color.green()));
        // 16 swatches of 8 pixels end at 128, so this point lies just past the row and the index
        // goes blank.
        QTest::mouseMove(viewer->windowHandle(), grid + QPoint(128, 3));
        QCOMPARE(text("index"), "");

        open("pic.png");
        trigger("convert_555");
        QCOMPARE(frame->windowTitle(), "pic.png [32x16@16] - skarmo");
    }

    void exports_and_keeps_its_choices()
    {
        open("pic.png");
        trigger("wu_quantize");
        CExportDlg* dialog = show_export_dialog();
        QVERIFY(!find("reduce_flip")->isEnabled());
        for (const char* control : {"map", "sbb", "wide", "use_tileset"})
            click(control);
        QVERIFY(find("reduce_flip")->isEnabled());
        select("depth", "4");
        select("map_compression", "lz77");
        type("pal_start", "200");
        type("path", "level.c");
        select("output_type", "Binary (*.bin)");
        QCOMPARE(find<QPlainTextEdit>("summary")->toPlainText(),
                 "img: tile, 4bpp, cprs: none\n"
                 "area: (0,0)-(32,16)   [32, 16]\n"
                 "meta: 2x1 tiles (16x8 px)\n"
                 "map: in SBBs, +0 reduced [tfp]\n"
                 "pal: 200-256 [56]\n"
                 "files:  level.h   level.pal.bin   level.img.bin   level.map.bin   ");

        const QString log = export_and_read_log();
        QCOMPARE(messages, {"Export succeeded. Show log?"});
        QCOMPARE(log, "Export Log\n" + contents("gxplog.txt"));
        QVERIFY(log.endsWith("STATUS: Run completed :).\n"));
        QVERIFY(!dialog->isVisible());
        // Entries 200 to 255 are 56 colours of two bytes each.
        QCOMPARE(contents("level.pal.bin").size(), 2 * 56);
        // 10h is the type byte that opens LZ77 data for the GBA's BIOS.
        QVERIFY(contents("level.map.bin").startsWith('\x10'));
        QVERIFY(contents("level.h").contains("levelMetaMapLen 1024"));
        QVERIFY(contents("leveltiles.bmp").startsWith("BM"));

        show_export_dialog();
        QVERIFY(find<QAbstractButton>("sbb")->isChecked());
        QCOMPARE(text("pal_count"), "56");
        // The output type is remembered but the path is not: it is built anew from the picture's
        // name, with the extension of the kept type.
        QCOMPARE(text("path"), folder->filePath("pic.bin"));
    }

    // The map group follows the image type both ways, and what the summary says is what is exported.
    void offers_a_map_only_for_tiles()
    {
        open("pic.png");
        show_export_dialog();
        const auto map_line = [&] { return find<QPlainTextEdit>("summary")->toPlainText().split('\n').at(3); };
        click("map");
        QVERIFY(find("layout")->isEnabled());
        select("image_type", "bitmap (GBA)");
        QVERIFY(!find("map")->isEnabled() && !find("layout")->isEnabled() && !find("custom_meta")->isEnabled());
        QCOMPARE(map_line(), "map: -");
        type("path", "flat.c");
        QVERIFY(export_and_read_log().contains("Run completed"));
        // The map box was ticked before the switch to bitmap; a disabled group must not reach the
        // export.
        QVERIFY(!contents("flat.c").contains("Map"));

        show_export_dialog();
        select("image_type", "tile");
        QVERIFY(find("map")->isEnabled() && find("layout")->isEnabled() && find("custom_meta")->isEnabled());
        // No second click on "map" was needed: the tick outlived the bitmap export and counts
        // again once the type is tile.
        QVERIFY(map_line().startsWith("map: flat, +0 "));
        type("path", "tiled.c");
        QVERIFY(export_and_read_log().contains("Run completed"));
        QVERIFY(contents("tiled.c").contains("Map"));
    }

    void stays_open_after_a_failure()
    {
        open("pic.png");
        CExportDlg* dialog = show_export_dialog();
        type("pal_trans", "256");
        click("ok");
        // takeLast() also removes the message, so the list compared at the end holds the export's
        // question alone.
        QCOMPARE(messages.takeLast(), "Please enter an integer between 0 and 255.");
        type("pal_trans", "");

        type("path", "");
        click("ok");
        QCOMPARE(messages.takeLast(), "Validation encountered problems, accept alterations?");
        // The answer is still false, so the alterations are refused and no file with a bare
        // extension may appear.
        QVERIFY(!QFile::exists(".c") && !QFile::exists(".h"));

        file_choice = {folder->filePath("missing/out.s"), 0};
        click("browse_path");
        QCOMPARE(find<QComboBox>("output_type")->currentText(), "GAS (*.s)");
        // Neither the output nor the log can be created in a folder that does not exist, yet the
        // log window must still show the error.
        dialog->log_folder = "missing";
        QVERIFY(export_and_read_log().contains("ERROR:   Can't create"));
        QCOMPARE(messages, {"Export failed. Show Log?"});
        QVERIFY(dialog->isVisible());
    }

    void finds_a_file_named_without_its_extension()
    {
        // The genuine dialog blocks inside choose_file, so the typing is queued beforehand and
        // runs in the dialog's own event loop.
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Should the dialog answer "File not found", its box and then the dialog are closed.
            QTimer::singleShot(1000, dialog, [dialog] {
                if (QWidget* box = QApplication::activeModalWidget(); box != dialog)
                    box->close();
                dialog->close();
            });
            // "fileNameEdit" is the object name inside Qt's own file dialog; a native one would
            // offer no such child.
            QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"), "pic");
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        const std::optional<FileChoice> choice = real_prompts.choose_file(
            &*frame, {open_existing_file, "Open", folder->path(), {"BMP (*.bmp)|*.bmp|", "PNG (*.png)|*.png|"}, 1});
        QVERIFY(choice);
        QCOMPARE(choice->path, folder->filePath("pic.png"));
        // Filter indices count from zero, so 1 is the PNG filter, whose extension completes "pic".
        QCOMPARE(choice->filter_index, 1);
    }

    void remembers_files_across_a_restart()
    {
        QDir().mkdir("art");
        // Opening "c" again moves it to the front without a duplicate. The order becomes c, e, d,
        // b, a, and the menu's four places leave out "a".
        for (const QString name : {"a", "b", "c", "d", "e", "c"}) {
            test_picture().save("art/" + name + ".png");
            open("art/" + name, 5); // the PNG filter supplies the extension
        }
        start();
        // Cancelling opens nothing; the request is recorded all the same, with the folder and
        // filter restored after the restart.
        file_choice.reset();
        trigger("open");
        QCOMPARE(last_request.folder, folder->filePath("art"));
        QCOMPARE(last_request.filter_index, 5);
        const QList<QAction*> recent = frame->findChildren<QAction*>("recent");
        QStringList texts;
        for (const QAction* action : recent)
            texts << action->text();
        QCOMPARE(texts.join(' '), "&1 c.png &2 e.png &3 d.png &4 b.png");
        recent[2]->trigger();
        QCOMPARE(frame->windowTitle(), "d.png [32x16@24] - skarmo");

        QFile::remove("art/b.png");
        // Opening d moved it to the front (d, c, e, b), so the fourth action still stands for b.
        recent[3]->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith("Can't open " + QDir::toNativeSeparators(folder->filePath("art/b.png"))));
        QCOMPARE(frame->windowTitle(), "d.png [32x16@24] - skarmo");
        // The failed entry leaves the list, and three files leave the fourth action without one to
        // show.
        QVERIFY(!recent[3]->isVisible());
    }
};

int main(int argc, char** argv)
{
    // Constructed first and so destroyed last, because the widgets held by the tests need a living
    // QApplication.
    CSkarmorApp application(argc, argv);
    Windows tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "windows_test.moc"
