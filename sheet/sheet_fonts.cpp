// SPDX-License-Identifier: MIT
#include "sheet_fonts.h"

#include <QStringList>

namespace sheet {

namespace {

QStringList familiesFor(Face face)
{
    switch (face) {
    case Face::SansSerif:
        // Windows draws "MS Sans Serif" at these sizes with its TrueType
        // successor, which is also the face for DirectWrite, where the old
        // bitmap face does not exist.
        return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    case Face::Palatino:
        return {QStringLiteral("Palatino Linotype"), QStringLiteral("P052"),
                QStringLiteral("DejaVu Serif")};
    case Face::TimesRoman:
        return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                QStringLiteral("DejaVu Serif")};
    }
    return {};
}

} // namespace

QFont makeFont(const FontStyle &style)
{
    QFont font;
    font.setFamilies(familiesFor(style.face));
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

} // namespace sheet
