// The program's icon beside its name, version, date and authors.
#include "gui/dialogs/about_dialog.h"

#include <QtWidgets>

// Lays out a grid with the icon on the left across three rows of labels and an OK button below
// both columns.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About skarmo");
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(64));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The dialog keeps the size its contents ask for, and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(16);
    layout->addWidget(icon, 0, 0, 3, 1);
    layout->addWidget(new QLabel("<b>skarmo " + QApplication::applicationVersion() + "</b>"), 0, 1);
    // The compiler fills in the date when it compiles this file.
    layout->addWidget(new QLabel("Built on " __DATE__), 1, 1);
    layout->addWidget(new QLabel("By the kvrarm developers"), 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
}
