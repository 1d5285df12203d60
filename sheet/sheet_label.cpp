// SPDX-License-Identifier: MIT
#include "sheet_label.h"

namespace sheet {

// Sizes a label to its text, then lets the trimmed text decide visibility: " " hides it just as ""
// does, and later words show it again.
SheetLabel::SheetLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    adjustSize();
    setHidden(text.trimmed().isEmpty());
}

void SheetLabel::setTextAndFit(const QString &text)
{
    setText(text);
    adjustSize();
    setHidden(text.trimmed().isEmpty());
}

} // namespace sheet
