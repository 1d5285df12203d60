// SPDX-License-Identifier: MIT
// Windows has one window system, and Qt's own backend for it is the only one in
// the program. The X11 and Wayland variables mean nothing here, and may well be
// set: Wine, for one, passes the Linux session's DISPLAY on to the programs it runs.
#include "display_backend.h"

namespace app {

void chooseDisplayBackend() {}

} // namespace app
