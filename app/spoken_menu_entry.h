// SPDX-License-Identifier: MIT
// An entry of the main menu that a screen reader names in words.
//
// The menu shows ": на 3"; read aloud that is "двоеточие на 3", which tells a
// child nothing. A `SpokenMenuEntry` keeps its caption on the screen and gives
// screen readers its spoken name ("Деление на 3") instead. Qt gives a menu
// action no accessible name of its own, so the entry comes with an accessible
// interface of its own, made by a factory that Qt asks for every action.
#pragma once

#include <QAction>

namespace app {

class SpokenMenuEntry : public QAction {
    Q_OBJECT

public:
    SpokenMenuEntry(const QString &caption, const QString &spokenName, QObject *parent);

    const QString &spokenName() const { return spokenName_; }

private:
    QString spokenName_;
};

} // namespace app
