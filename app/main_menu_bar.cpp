// SPDX-License-Identifier: MIT
#include "main_menu_bar.h"

#include <QKeyEvent>
#include <QShortcut>

namespace app {

namespace {

// Alt as delivered again by the accessibility bridge: a key from the window
// system carries its time stamp, the bridge's copy of it carries none.
bool isReplayedAlt(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        return key->timestamp() == 0 && (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta);
    }
    default:
        return false;
    }
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &MainMenuBar::toggleKeyboardNavigation);
}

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
    return QMenuBar::eventFilter(watched, event);
}

} // namespace app
