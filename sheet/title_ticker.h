// SPDX-License-Identifier: MIT
// The scrolling title's step: the first character goes to the end.
#pragma once

#include <QString>

namespace sheet {

// Moves the first character of `title` to its end. Works on whole characters:
// a character outside the BMP (a surrogate pair in UTF-16) moves as one unit.
// A title of no or one character comes back unchanged.
QString rotatedByOneCharacter(const QString &title);

} // namespace sheet
