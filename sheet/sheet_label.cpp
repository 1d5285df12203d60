// SPDX-License-Identifier: MIT
#include "sheet_label.h"

#include <QAccessible>

namespace sheet {

SheetLabel::SheetLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    adjustSize();
}

void SheetLabel::setTextAndFit(const QString &text)
{
    setText(text);
    adjustSize();
}

void SheetLabel::announce(const QString &text)
{
    setTextAndFit(text);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace sheet
