// SPDX-License-Identifier: MIT
// Keeps a top-level window's outer frame at a designed rectangle.
//
// A sheet is designed by its outer size, caption bar and borders included, but
// the toolkit sizes the client area, and how thick a window manager's decorations
// are is known only once it has framed the window. So the window opens with its
// client area at the full designed size (right where nothing draws decorations),
// and the first time the window system reports decorations the client area is
// shrunk by them and the frame put back at the designed corner: when the window
// moves or resizes, or at its first exposure, whichever first knows them.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace sheet {

class OuterFrameKeeper : public QObject {
    Q_OBJECT

public:
    OuterFrameKeeper(QWidget *window, const QRect &frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToDecorations();

    QWidget *window_;
    QRect frame_;
    bool fitted_ = false;
};

} // namespace sheet
