// SPDX-License-Identifier: MIT
// The channel through which a sheet speaks a verdict to a screen reader.
//
// The verdict labels keep exactly the texts the child sees; what a blind child
// should hear after a check ("4 балла. Эх...Нужно подучить, не расстраивайся!")
// goes through this object instead, which shows nothing on the screen. It is
// spoken at once, wherever the keyboard focus is, and again at every check, and
// a braille display shows the same words.
#pragma once

#include <QWidget>

class QLabel;

namespace sheet {

class VerdictAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit VerdictAnnouncer(QWidget *parent);

    // Has screen readers speak `message` now.
    void announce(const QString &message);

    // The last message announced (empty before the first).
    const QString &message() const { return message_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString message_;
    QLabel *words_; // the message as a screen reader reads it, in a box of no size
};

} // namespace sheet
