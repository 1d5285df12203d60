// SPDX-License-Identifier: MIT
#include "title_ticker.h"

namespace sheet {

QString rotatedByOneCharacter(const QString &title)
{
    const bool pair = title.size() >= 2 && title.at(0).isHighSurrogate() && title.at(1).isLowSurrogate();
    const qsizetype first = pair ? 2 : 1;
    // Nothing is left to rotate here: an empty title, one character, or a lone pair, where size
    // and first are both 2.
    if (title.size() <= first)
        return title;
    return title.mid(first) + title.left(first);
}

} // namespace sheet
