// SPDX-License-Identifier: MIT
// In a browser Qt has one platform, the page itself, and no session variables
// to read: there is nothing to choose.
#include "display_backend.h"

namespace app {

void chooseDisplayBackend() {}

} // namespace app
