// SPDX-License-Identifier: MIT
// The channel through which a sheet speaks a verdict to a screen reader.
//
// The verdict labels keep exactly the texts the child sees; what a blind child
// should hear after a check ("4 балла. Эх...Нужно подучить, не расстраивайся!")
// goes through this object instead, which shows nothing on the screen. It is
// spoken at once, wherever the keyboard focus is, and again at every check.
#pragma once

#include <QWidget>

namespace sheet {

class VerdictAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit VerdictAnnouncer(QWidget *parent);

    // Has screen readers speak `message` now.
    void announce(const QString &message);

    // The last message announced (empty before the first).
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace sheet
