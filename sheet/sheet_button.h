// SPDX-License-Identifier: MIT
// A sheet's push buttons. None is a window's default button, yet a child who
// tabs to one expects Enter to press it as Space does.
#pragma once

#include <QPushButton>

namespace sheet {

class SheetButton : public QPushButton {
    Q_OBJECT

public:
    SheetButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace sheet
