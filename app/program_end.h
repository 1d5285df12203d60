// SPDX-License-Identifier: MIT
// How the program ends when the main sheet closes ("Выход" or its close button).
//
// On a desktop that is leaving the event loop, and main() returns with status 0.
// In a browser the event loop is the page's and never returns to main(), so the
// program leaves the page's runtime instead, which tells the page (page.js) to
// say that the program has ended and offer to start it again.
#pragma once

namespace app {

void endProgram();

} // namespace app
