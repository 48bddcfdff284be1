// Shows the document's picture. The wheel zooms and the middle button pans.
#pragma once

#include "gui/shell/document.h"

#include <QWidget>

class CSkarmorView : public QWidget {
public:
    explicit CSkarmorView(const CSkarmorDoc& document);

    static constexpr int natural_zoom = 256;

    int zoom = natural_zoom;
    QPoint offset;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture;
    int wheel_angle = 0; // touchpads send fractions of a notch
    bool panning = false;
    QPoint last_point;
};
