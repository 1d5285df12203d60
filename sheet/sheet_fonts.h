// SPDX-License-Identifier: MIT
// The faces a sheet is drawn in. The sheets were designed with three classic
// faces; each is asked for by its own name first and then by the nearest free
// face with Cyrillic that Debian ships, so the look holds wherever they are missing.
#pragma once

#include <QFont>

namespace sheet {

enum class Face { SansSerif, Palatino, TimesRoman };

struct FontStyle {
    Face face;
    int pixelSize;
    bool bold = false;
    bool italic = false;
};

QFont makeFont(const FontStyle &style);

// The sheet default: fields and anything else without a font of its own.
inline constexpr FontStyle kDefaultFont{Face::SansSerif, 11};
inline constexpr FontStyle kButtonFont{Face::SansSerif, 16, true, true};
inline constexpr FontStyle kMessageFont{Face::SansSerif, 19, true, true};
inline constexpr FontStyle kDivisionSignFont{Face::Palatino, 19, true, false};
inline constexpr FontStyle kEqualsSignFont{Face::SansSerif, 24, true, false};
inline constexpr FontStyle kTimesTitleFont{Face::TimesRoman, 24, true, true};
inline constexpr FontStyle kPalatinoTitleFont{Face::Palatino, 21, true, true};

} // namespace sheet
