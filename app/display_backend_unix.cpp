// SPDX-License-Identifier: MIT
// Linux and other X11/Wayland desktops: the session decides the backend.
#include "display_backend.h"

#include <QtGlobal>

namespace app {

void chooseDisplayBackend()
{
    const QByteArray platform = platformOverride({
        .qpaPlatform = qgetenv("QT_QPA_PLATFORM"),
        .display = qgetenv("DISPLAY"),
        .waylandDisplay = qgetenv("WAYLAND_DISPLAY"),
        .sessionType = qgetenv("XDG_SESSION_TYPE"),
    });
    // The documented way to pick the platform before QGuiApplication reads it.
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace app
