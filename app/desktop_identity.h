// SPDX-License-Identifier: MIT
// How the program presents itself to the desktop: its icon on every window, and
// the desktop-entry id that links its windows to the entry (and so to the name
// "Таблица деления" in task bars and switchers). The window captions stay
// "Form1" … "Form8": no display name is set, since the X11 platform would append
// it to every caption.
#pragma once

#include <QString>

namespace app {

inline const QString kDesktopId = QStringLiteral("org.tablicadelenia.division_table");

void applyDesktopIdentity();

} // namespace app
