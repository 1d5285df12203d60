// SPDX-License-Identifier: MIT
#include "outer_frame.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace sheet {

OuterFrameKeeper::OuterFrameKeeper(QWidget *window, const QRect &frame)
    : QObject(window)
    , window_(window)
    , frame_(frame)
{
    window_->resize(frame_.size());
    window_->move(frame_.topLeft()); // a window's position is that of its frame
    window_->installEventFilter(this);
}

bool OuterFrameKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (fitted_)
        return QObject::eventFilter(watched, event);
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // Where the window system draws the decorations itself and knows
            // them only once the window is on the screen (Qt for WebAssembly),
            // they come with no move or resize: the first exposure tells.
            if (QWindow *handle = window_->windowHandle())
                handle->installEventFilter(this);
            fitToDecorations();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            fitToDecorations();
            break;
        default:
            break;
        }
    } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose) {
        fitToDecorations();
    }
    return QObject::eventFilter(watched, event);
}

void OuterFrameKeeper::fitToDecorations()
{
    const QWindow *handle = window_->windowHandle();
    if (!handle)
        return;
    const QMargins margins = handle->frameMargins();
    if (margins.isNull())
        return;
    fitted_ = true;
    window_->resize(frame_.width() - margins.left() - margins.right(),
                    frame_.height() - margins.top() - margins.bottom());
    window_->move(frame_.topLeft());
}

} // namespace sheet
