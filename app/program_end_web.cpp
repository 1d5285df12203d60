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
    // Runs the page's onExit (qtloader.js) with status 0, as main() returning
    // would; from a callback of emscripten's own, which takes the unwinding
    // that exit() throws for what it is, rather than from the event handler
    // this is called in, where the browser would report it as an error.
    emscripten_async_call([](void *) { emscripten_force_exit(0); }, nullptr, 0);
}

} // namespace app
