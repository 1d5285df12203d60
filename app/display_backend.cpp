// SPDX-License-Identifier: MIT
#include "display_backend.h"

#include <QtGlobal>

namespace app {

QByteArray platformOverride(const SessionEnvironment &session)
{
    if (!session.qpaPlatform.isEmpty() || session.display.isEmpty())
        return {};
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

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
