// SPDX-License-Identifier: MIT
// Desktops: the system's own fonts, found by Qt.
#include "sheet_faces.h"

namespace app {

void provideSheetFaces() {}

} // namespace app
