// SPDX-License-Identifier: MIT
// Moving between sheets: the main window's menu bar opens the sheet for each
// divisor, "Выход" closes the main window (and so the program), and every other
// sheet's back button brings the main window to the front.
#pragma once

#include <QObject>

class QMenuBar;

namespace app {

class WindowSet;

class Navigator : public QObject {
    Q_OBJECT

public:
    explicit Navigator(WindowSet &windows);

    // Shows the sheet for a divisor as it was left and brings it to the front.
    void showSheet(int divisor);

public slots:
    void N21Click();
    void N31Click();
    void N41Click();
    void N51Click();
    void N61Click();
    void N71Click();
    void N81Click();
    void N91Click();
    void N1Click();

private:
    void buildMainMenu(QMenuBar *menuBar);

    WindowSet &windows_;
};

} // namespace app
