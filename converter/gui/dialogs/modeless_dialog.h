// A dialog that stays open beside the main window and looks at its document. Closing it only hides it.
#pragma once

#include "gui/shell/document.h"

#include <QDialog>

class CModelessDlg : public QDialog {
public:
    CModelessDlg(QWidget* parent, const CSkarmorDoc& document) : QDialog(parent), document(document) {}

    // The document's picture has changed.
    virtual void redraw() = 0;

protected:
    const CSkarmorDoc& document;
};
