// SPDX-License-Identifier: MIT
// A sheet's one-line field (dividend, divisor, answer, score), as a child types
// into it and as a screen reader reads it.
//
// To a screen reader the field is one line of plain text: it reports a single
// run of text attributes over its whole text and answers every line query with
// that whole text. Qt's own line-edit interface reports an empty run at each
// offset, from which Orca 43 builds a wrong current line ("1" for a field
// showing "10", nothing for one showing "4", heard as a stray "1 выделен"); and
// asked for the word or sentence at the end of the text it never returns,
// freezing the program.
#pragma once

#include <QLineEdit>

namespace sheet {

class SheetField : public QLineEdit {
    Q_OBJECT

public:
    SheetField(const QString &text, QWidget *parent);
};

} // namespace sheet
