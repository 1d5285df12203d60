// SPDX-License-Identifier: MIT
#include "sheet_canvas.h"

#include <QChildEvent>

namespace sheet {

// A child widget is watched from the moment it is added, and its moves, resizes, shows and hides
// recompute the canvas's minimum size.
SheetCanvas::SheetCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void SheetCanvas::childEvent(QChildEvent *event)
{
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWidget::childEvent(event);
}

bool SheetCanvas::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        fitToControls();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SheetCanvas::fitToControls()
{
    const QRect used = childrenRect();
    // right() is the last pixel inside: a control at 10, 20 wide, ends at 29 and needs 30.
    setMinimumSize(used.isValid() ? QSize(used.right() + 1, used.bottom() + 1) : QSize());
}

} // namespace sheet
