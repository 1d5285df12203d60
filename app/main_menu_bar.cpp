// SPDX-License-Identifier: MIT
#include "main_menu_bar.h"

#include <QKeyEvent>

namespace app {

namespace {

// With a screen reader on Linux, Qt's accessibility bridge delivers every key
// a second time; a key from the window system carries its time stamp, the
// bridge's copy of it carries none.
bool isReplayed(const QKeyEvent *key)
{
    return key->timestamp() == 0;
}

bool isKey(const QEvent *event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool isReplayedAlt(const QEvent *event)
{
    if (!isKey(event))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return isReplayed(key) && (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta);
}

// F10 pressed on its own. The menu bar watches its window, to which every key
// press is offered as a shortcut override first, wherever the focus is.
bool isF10Pressed(const QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()
           && !isReplayed(key);
}

} // namespace

void MainMenuBar::toggleKeyboardNavigation()
{
    // The menu bar's own Alt handling, given a press and a release of Alt, so
    // that F10 behaves exactly like Alt (Escape or F10 again gives the focus back).
    // A key event of Alt reports the Alt modifier flipped, as the keyboard's do:
    // made with none, the press reads as Alt held down.
    QKeyEvent altPressed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QMenuBar::eventFilter(this, &altPressed);
    QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QMenuBar::eventFilter(this, &altReleased);
}

bool MainMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    if (isReplayedAlt(event))
        return false;
    if (watched == window() && isF10Pressed(event))
        toggleKeyboardNavigation();
    return QMenuBar::eventFilter(watched, event);
}

} // namespace app
