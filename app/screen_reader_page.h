// SPDX-License-Identifier: MIT
// Gives screen readers the sheets where Qt's own platform does not reach them.
//
// A desktop's screen reader reads the program through Qt's accessibility
// bridge (AT-SPI on Linux, UI Automation on Windows), and nothing more is
// needed. A browser's screen reader reads only the page, on which Qt for
// WebAssembly draws each sheet on a canvas; there the program lays out, for
// each shown sheet, hidden page elements with the same names, roles and texts
// as the desktop's, moves the page's focus with Qt's, and speaks each verdict
// through a live region.
#pragma once

namespace app {

// Call once, after the QApplication exists and before the first sheet is made
// (the sheets build themselves quietly, and that quiet must end in this).
void reachScreenReaders();

} // namespace app
