// SPDX-License-Identifier: MIT
// On the desktop the floor reports its first paint and leaves:
//   floor_window           right after the first paint
//   floor_window settled   a second and a half after it
#include "first_paint.h"
#include "floor_window.h"

#include <QMainWindow>

#include <cstring>

void showFloorWindow(QMainWindow &window, int argc, char **argv)
{
    const bool settled = argc > 1 && std::strcmp(argv[1], "settled") == 0;
    auto *probe = new FirstPaintProbe(&window, [settled] {
        if (settled)
            QTimer::singleShot(1500, [] { _exit(0); });
        else
            _exit(0);
    });
    probe->setParent(&window);
    window.show();
}
