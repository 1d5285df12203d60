// SPDX-License-Identifier: MIT
// The client area of a sheet: controls stand at fixed pixel positions on it, and
// it asks its scroll area for at least the room its visible controls take, so
// scroll bars appear only when the window gets smaller than that.
#pragma once

#include <QWidget>

namespace sheet {

class SheetCanvas : public QWidget {
    Q_OBJECT

public:
    explicit SheetCanvas(QWidget *parent = nullptr);

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToControls();
};

} // namespace sheet
