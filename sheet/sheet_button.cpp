// SPDX-License-Identifier: MIT
#include "sheet_button.h"

#include <QKeyEvent>

namespace sheet {

// Clicks the focused button itself on a plain Enter or Return, with the default-button roles
// switched off; other keys go on to QPushButton.
SheetButton::SheetButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void SheetButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that flag is ignored; skipping auto-repeat keeps a
    // held key from clicking again and again.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace sheet
