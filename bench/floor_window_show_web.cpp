// SPDX-License-Identifier: MIT
// In a page the floor stays (scripts/bench-web.mjs watches its first paint).
#include "floor_window.h"

#include <QMainWindow>

void showFloorWindow(QMainWindow &window, int, char **)
{
    window.setVisible(true); // not show(): that would be full-screen here
}
