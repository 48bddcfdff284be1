// Each symbol is drawn on a grid of 16 x 16 whose whole coordinates are pixel centres at the smallest size.
#include "gui/icons.h"

#include <QPainter>

namespace {

// Builds an icon from pixmaps with sides of 16, 32, 64 and 128, running the same drawing code for
// each. `make_icon` sets up the scale, the offset and the outline pen; `draw` picks the shapes of
// the symbol, and the helpers change only the brush. Later shapes cover earlier ones, so the order
// within a case is part of the picture.
constexpr int grid = 16;
// These carry no alpha. `QColor` ignores the alpha of a `QRgb` and makes the colour opaque.
constexpr QRgb ink = 0x3A4150, paper = 0xFFFFFF, amber = 0xF4B942, sand = 0xFBDC94, blue = 0x4C8BD9, indigo = 0x6457C5,
               mint = 0x8FE3B4, coral = 0xEE6A5C;

void box(QPainter& painter, QRgb fill, const QRectF& rectangle, qreal radius = 0)
{
    painter.setBrush(QColor(fill));
    painter.drawRoundedRect(rectangle, radius, radius);
}

void shape(QPainter& painter, QRgb fill, const QList<QPointF>& corners)
{
    painter.setBrush(QColor(fill));
    painter.drawPolygon(QPolygonF(corners));
}

// The outline leaves out the top right corner, and a triangle beside the cut forms the folded
// flap: for (3, 1, 13, 14) the cut runs from (10, 1) to (13, 4).
void sheet(QPainter& painter, qreal left, qreal top, qreal right, qreal bottom)
{
    const qreal fold = 3;
    shape(painter, paper, {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}});
    shape(painter, paper, {{right - fold, top}, {right - fold, top + fold}, {right, top + fold}});
}

void draw(QPainter& painter, Symbol symbol)
{
    switch (symbol) {
    case no_symbol: break;
    case symbol_program:
        box(painter, coral, {1, 1, 6, 6}, 1);
        box(painter, amber, {8, 1, 6, 6}, 1);
        box(painter, mint, {1, 8, 6, 6}, 1);
        box(painter, indigo, {8, 8, 6, 6}, 1);
        break;
    case symbol_new: sheet(painter, 3, 1, 13, 14); break;
    case symbol_open:
        shape(painter, amber, {{1, 2}, {5, 2}, {7, 4}, {13, 4}, {13, 13}, {1, 13}});
        shape(painter, sand, {{3.5, 7}, {15, 7}, {13, 13}, {1, 13}});
        break;
    case symbol_save:
        shape(painter, blue, {{1, 1}, {12, 1}, {14, 3}, {14, 14}, {1, 14}});
        box(painter, paper, {4, 1, 6, 4});
        box(painter, paper, {3, 8, 9, 6});
        break;
    case symbol_export:
        box(painter, indigo, {0, 3, 15, 10}, 2.5);
        box(painter, mint, {4, 5, 7, 6});
        // The round cap turns a point into a dot 1.6 wide. This pen replaces the outline pen, so
        // it must come after the boxes.
        painter.setPen(QPen(QColor(paper), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoints(QList<QPointF>{{2, 8}, {13, 8}});
        break;
    case symbol_cut:
        painter.drawLines(QList<QLineF>{{4, 1, 10, 10}, {11, 1, 5, 10}});
        // A corner radius of 2 on a box of side 4 makes a circle.
        box(painter, blue, {2, 10, 4, 4}, 2);
        box(painter, blue, {9, 10, 4, 4}, 2);
        break;
    case symbol_copy:
        sheet(painter, 1, 1, 9, 11);
        sheet(painter, 6, 4, 14, 14);
        break;
    case symbol_paste:
        box(painter, amber, {1, 2, 10, 11}, 1);
        box(painter, paper, {4, 1, 4, 2});
        sheet(painter, 7, 6, 14, 15);
        break;
    }
}

} // namespace

QIcon make_icon(Symbol symbol)
{
    QIcon icon;
    // `no_symbol` never enters the loop and gives a null icon.
    for (int side = grid; symbol != no_symbol && side <= 8 * grid; side *= 2) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift comes after the scale and so counts in grid units: at side 32, coordinate 1
        // lands on (1 + 0.5) * 2 = 3, the middle of a line that is two pixels wide.
        painter.scale(side / grid, side / grid);
        painter.translate(0.5, 0.5);
        painter.setPen(QPen(QColor(ink), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter, symbol);
        // A pixmap must not be handed on while a painter is still active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
