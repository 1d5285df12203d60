// SPDX-License-Identifier: MIT
#include "display_backend.h"

namespace app {

QByteArray platformOverride(const SessionEnvironment &session)
{
    // Either Wayland sign is enough: sessionType "wayland" with DISPLAY ":0" gives "xcb" even when
    // WAYLAND_DISPLAY is empty.
    if (!session.qpaPlatform.isEmpty() || session.display.isEmpty())
        return {};
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

} // namespace app
