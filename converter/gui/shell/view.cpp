// The picture is drawn without smoothing: the user is here to see pixels.
#include "gui/shell/view.h"

#include <QPainter>
#include <QWheelEvent>

namespace {

// Keeps a screen copy of the document's picture, renewed at each change signal, and paints it from
// the current zoom and offset. The mouse handlers only alter those two and ask for a repaint. Zoom
// counts in 256ths, so its range of 64 to 4096 runs from a quarter to sixteen times the natural
// size.
constexpr int smallest_zoom = 64, largest_zoom = 4096;
constexpr int notch = QWheelEvent::DefaultDeltasPerStep;

// Opaque, since an export takes no notice of an alpha channel either.
QImage to_screen_image(const tdib* dib)
{
    // A null picture comes back as null, and the empty image returned for it draws nothing.
    const DibPtr flat = dib_convert(dib, 24);
    if (!flat)
        return {};
    // This QImage only borrows the pixels of `flat`. The conversion to another format makes a copy
    // that owns its data, which must happen before `flat` is destroyed.
    return QImage(flat->pixels.data(), flat->width, flat->height, flat->pitch, QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

CSkarmorView::CSkarmorView(const CSkarmorDoc& document)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    connect(&document, &CSkarmorDoc::changed, this, [this, &document] {
        picture = to_screen_image(document.image());
        update();
    });
}

void CSkarmorView::paintEvent(QPaintEvent*)
{
    auto scaled = [this](int64_t length) { return static_cast<qreal>(length * zoom / natural_zoom); };
    QPainter(this).drawImage(QRectF(offset, QSizeF(scaled(picture.width()), scaled(picture.height()))), picture);
}

void CSkarmorView::wheelEvent(QWheelEvent* event)
{
    // Small turns add up: three events of 50 make 150, which is one step of 120 with 30 left over.
    wheel_angle += event->angleDelta().y();
    for (; wheel_angle >= notch; wheel_angle -= notch)
        zoom = std::min(zoom * 2, largest_zoom);
    for (; wheel_angle <= -notch; wheel_angle += notch)
        zoom = std::max(zoom / 2, smallest_zoom);
    update();
}

void CSkarmorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton)
        return;
    panning = true;
    last_point = event->pos();
}

void CSkarmorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        panning = false;
}

void CSkarmorView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves also arrive while another button is held, and those must not pan.
    if (!panning)
        return;
    offset += event->pos() - last_point;
    last_point = event->pos();
    update();
}
