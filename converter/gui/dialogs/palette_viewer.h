// Shows the picture's palette as a grid of 16 x 16 squares and names the entry under the mouse.
#pragma once

#include "gui/dialogs/modeless_dialog.h"

#include <span>

class QFrame;
class QLabel;

class CPaletteViewer : public CModelessDlg {
public:
    CPaletteViewer(QWidget* parent, const CSkarmorDoc& document);

    void redraw() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::span<const Color> entries() const;
    QRect grid() const;

    QFrame* swatches;
    QLabel* index_label;
    QLabel* color_label;
};
