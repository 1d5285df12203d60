// SPDX-License-Identifier: MIT
// Linux and other X11/Wayland desktops: Qt's accessibility bridge carries every
// announcement to the screen reader (over AT-SPI), so nothing goes around it.
#include "system_announcement.h"

namespace sheet {

bool announceThroughSystem(QWidget *, const QString &)
{
    return false;
}

} // namespace sheet
