// SPDX-License-Identifier: MIT
// A sheet's labels: one line, sized to their text and growing to the right,
// painted opaquely in the sheet colour so a sign on the backdrop sits on a small
// patch of that colour. A label with no words (a verdict before the first check
// or after "Очистить") is hidden: it would show only that patch, and a screen
// reader reviewing the sheet would stop on it as an element with no name.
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
