// The swatch frame is only a border: the dialog paints the squares behind it and gets the mouse through it.
#include "gui/dialogs/palette_viewer.h"

#include <QtWidgets>

namespace {

// Paints the picture's palette in rows of 16 swatches and turns a mouse position back into an
// entry number. Painting and mouse handling share `grid` and the cell size, so the square that is
// drawn and the entry that is named stay in step. Both ask the document for `entries` at each
// call, and no copy of the palette is kept here.
constexpr int columns = 16;
constexpr int cell_side = 8, square_side = 6;

} // namespace

CPaletteViewer::CPaletteViewer(QWidget* parent, const CSkarmorDoc& document)
    : CModelessDlg(parent, document), swatches(new QFrame), index_label(new QLabel("00h")),
      color_label(new QLabel("r0, g0, b0"))
{
    setWindowTitle("Palette Viewer");
    setObjectName("palette_viewer");
    // Without tracking, moves would arrive only while a mouse button is held down.
    setMouseTracking(true);
    swatches->setObjectName("swatches");
    swatches->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 16 cells of 8 pixels make 128; the other 2 are the frame's line of one pixel on either side.
    swatches->setFixedSize(columns * cell_side + 2, columns * cell_side + 2);
    swatches->setAttribute(Qt::WA_TransparentForMouseEvents);
    index_label->setObjectName("index");
    color_label->setObjectName("color");
    // Room for the longest text, so that the fixed-size layout does not resize the dialog as the
    // numbers change.
    color_label->setMinimumWidth(fontMetrics().horizontalAdvance("r000, g000, b000 "));

    auto* apply = new QPushButton("Apply");
    apply->setEnabled(false);
    auto* exit = new QPushButton("Exit");
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(index_label);
    side->addWidget(color_label);
    side->addStretch();
    side->addWidget(apply);
    side->addWidget(exit);
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(10);
    layout->addWidget(swatches);
    layout->addLayout(side);
}

// Empty without a picture, so the callers need no case for that. The span borrows the document's
// palette and must not be kept past a change of picture.
std::span<const Color> CPaletteViewer::entries() const
{
    return document.image() ? document.image()->palette : std::span<const Color>();
}

QRect CPaletteViewer::grid() const
{
    return swatches->contentsRect().translated(swatches->pos());
}

void CPaletteViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // `palette()` is the widget's own set of colours, not the picture's.
    painter.fillRect(grid(), palette().button());
    // The shift by 1 centres each square of 6 in its cell of 8.
    painter.translate(grid().topLeft() + QPoint(1, 1));
    int index = 0;
    for (Color color : entries()) {
        painter.fillRect(index % columns * cell_side, index / columns * cell_side, square_side, square_side,
                         QColor(color));
        ++index;
    }
}

void CPaletteViewer::mouseMoveEvent(QMouseEvent* event)
{
    index_label->clear();
    color_label->clear();
    if (!grid().contains(event->pos()))
        return;
    const QPoint point = event->pos() - grid().topLeft();
    // Point (20, 9) lies in column 2 of row 1: 1 * 16 + 2 = 18, shown as 12h.
    const size_t index = point.y() / cell_side * columns + point.x() / cell_side;
    // A palette of 16 colours fills just the first row, and the cells below it have no entry.
    if (index >= entries().size())
        return;
    const Color color = entries()[index];
    index_label->setText(QString::asprintf("%02zxh", index));
    color_label->setText(QString::asprintf("r%d, g%d, b%d", red_of(color), green_of(color), blue_of(color)));
}
