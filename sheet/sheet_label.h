// SPDX-License-Identifier: MIT
// A sheet's labels: one line, sized to their text and growing to the right,
// painted opaquely in the sheet colour so a sign on the backdrop sits on a small
// patch of that colour.
#pragma once

#include <QLabel>

namespace sheet {

class SheetLabel : public QLabel {
    Q_OBJECT

public:
    SheetLabel(const QString &text, QWidget *parent);

    // Sets the text and re-sizes the label to it, keeping its top-left corner.
    void setTextAndFit(const QString &text);
};

} // namespace sheet
