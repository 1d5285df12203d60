// SPDX-License-Identifier: MIT
// What a screen reader says for a sheet, where the screen shows signs or bare
// numbers: a problem is read as words, a score with its noun.
#pragma once

#include <QString>

namespace sheet {

// "12 разделить на 2": the problem as a child says it, with no ":" or "=" for a
// speech synthesizer to spell out as a symbol name.
QString problemInWords(const QString &dividend, const QString &divisor);

// "3 балла", "5 баллов", "21 балл": the score in digits with the noun in the
// form Russian asks for after that number.
QString scoreInWords(int score);

// "4 балла. Эх...Нужно подучить, не расстраивайся!": what a check says.
QString verdictInWords(int score, const QString &message);

} // namespace sheet
