// SPDX-License-Identifier: MIT
// What a screen reader says for a sheet, where the screen shows signs, bare
// numbers or a caption: a problem is read as words, a score with its noun, a
// sheet by the table it drills.
#pragma once

#include <QString>

namespace sheet {

// "12 разделить на 2": the problem as a child says it, with no ":" or "=" for a
// speech synthesizer to spell out as a symbol name.
QString problemInWords(const QString &dividend, const QString &divisor);

// "разделить на" and "равно": the ":" and "=" between a row's fields, as a
// screen reader reviewing the sheet should read them.
QString divisionSignInWords();
QString equalsSignInWords();

// "Деление на 5": the division table a sheet (or the menu entry that opens
// it) is about, by its divisor; a window's caption ("Form4") says nothing aloud.
QString tableInWords(int divisor);

// "3 балла", "5 баллов", "21 балл": the score in digits with the noun in the
// form Russian asks for after that number.
QString scoreInWords(int score);

// "4 балла. Эх...Нужно подучить, не расстраивайся!": what a check says.
QString verdictInWords(int score, const QString &message);

} // namespace sheet
