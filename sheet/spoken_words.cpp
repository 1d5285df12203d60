// SPDX-License-Identifier: MIT
#include "spoken_words.h"

namespace sheet {

// Builds Russian phrases from fixed words and the caller's values; the problem takes its sign from
// divisionSignInWords(), and the verdict puts scoreInWords() before the message.
QString problemInWords(const QString &dividend, const QString &divisor)
{
    return QStringLiteral("%1 %2 %3").arg(dividend, divisionSignInWords(), divisor);
}

QString divisionSignInWords()
{
    return QStringLiteral("разделить на");
}

QString equalsSignInWords()
{
    return QStringLiteral("равно");
}

QString tableInWords(int divisor)
{
    return QStringLiteral("Деление на %1").arg(divisor);
}

QString scoreInWords(int score)
{
    const int lastTwo = score % 100;
    const int last = score % 10;
    // Teens are decided by the last two digits before the last one counts: 111 leaves 11 and keeps
    // "баллов", while 21 ends in 1 and takes "балл".
    const bool teens = lastTwo >= 11 && lastTwo <= 14;
    const char16_t *noun = u"баллов";
    if (!teens && last == 1)
        noun = u"балл";
    else if (!teens && last >= 2 && last <= 4)
        noun = u"балла";
    return QString::number(score) + u' ' + QString::fromUtf16(noun);
}

QString verdictInWords(int score, const QString &message)
{
    return scoreInWords(score) + QStringLiteral(". ") + message;
}

} // namespace sheet
