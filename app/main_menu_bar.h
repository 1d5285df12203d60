// SPDX-License-Identifier: MIT
// The main sheet's menu bar, reachable from the keyboard with a screen reader
// running.
//
// Alt alone puts a menu bar into keyboard navigation, as on any desktop, and
// F10 does the same, as in GNOME's programs. With a screen reader on Linux,
// Qt's accessibility bridge holds back every key until the screen reader has
// seen it and then delivers it a second time; Qt's menu bar counts the second
// Alt as a new press and leaves the menu at once, so the child lands back in
// the field. This bar heeds only the Alt that came from the keyboard itself.
#pragma once

#include <QMenuBar>

namespace app {

class MainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    using QMenuBar::QMenuBar;

    // Enters keyboard navigation on the first entry, or leaves it: what Alt does.
    void toggleKeyboardNavigation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace app
