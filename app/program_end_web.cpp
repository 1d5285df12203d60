// SPDX-License-Identifier: MIT
#include "program_end.h"

#include <QApplication>
#include <QWidget>

#include <emscripten.h>

namespace app {

void endProgram()
{
    // Nothing of the program may stay on the page once it says the program has ended.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    // Runs the page's onExit (qtloader.js) with status 0, as main() returning would.
    emscripten_force_exit(0);
}

} // namespace app
