// SPDX-License-Identifier: MIT
// Linux and Windows: Qt's accessibility bridge carries the sheets to the
// screen reader as they are.
#include "screen_reader_page.h"

namespace app {

void reachScreenReaders() {}

} // namespace app
