// SPDX-License-Identifier: MIT
// Makes the faces the sheets are drawn in (sheet/sheet_fonts.h) available.
//
// A desktop has them installed, or stand-ins for them, which Qt finds itself. A
// web page offers a program no fonts of its own, so the web build carries the
// stand-ins the Linux build draws with (Liberation Sans, Liberation Serif,
// P052) and registers them here, under the very names the sheets ask for.
#pragma once

namespace app {

// Call once, after the QApplication exists and before the first sheet is made.
void provideSheetFaces();

} // namespace app
