// SPDX-License-Identifier: MIT
#include "desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>

namespace app {

void applyDesktopIdentity()
{
    // The program's single window icon: 32 × 32 in the classic 16 colours.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/division-table-32.png")));
    QGuiApplication::setDesktopFileName(kDesktopId);
}

} // namespace app
