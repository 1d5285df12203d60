// SPDX-License-Identifier: MIT
// The web build: the faces are built into the program (cmake/web.cmake puts
// every file of the faces/ resource there) and registered with Qt by their own
// family names, which are the names the sheets fall back to on Linux.
#include "sheet_faces.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QtDebug>

namespace app {

void provideSheetFaces()
{
    const QDir faces(QStringLiteral(":/faces"));
    const auto files = faces.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        if (QFontDatabase::addApplicationFont(faces.filePath(file)) < 0)
            qWarning("A built-in face could not be read: %s", qPrintable(file));
    // What has no face of its own (the menu bar) is drawn as on a Linux
    // desktop, in its default face: DejaVu Sans at 9 points, which Qt for
    // WebAssembly carries built in.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

} // namespace app
