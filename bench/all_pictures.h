// SPDX-License-Identifier: MIT
// The ten built-in pictures by name, and their bytes.
#pragma once

#include "catalogue/pictures/picture_store.h"
#include "catalogue/sheet_catalogue.h"

#include <QFile>
#include <QStringList>

// Backdrops come first, in catalogue order, then the success and consolation pictures.
inline QStringList allPictureNames()
{
    QStringList names;
    for (const catalogue::SheetSpec &design : catalogue::SheetCatalogue)
        names << QStringView(design.backdropPicture.data(), qsizetype(design.backdropPicture.size())).toString();
    return names << pictures::kSuccessPicture << pictures::kConsolationPicture;
}

// Reads from the resources built into the program, so `name` includes its extension. A name
// without a resource yields an empty array.
inline QByteArray pictureBytes(const QString &name)
{
    QFile file(QStringLiteral(":/pictures/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
