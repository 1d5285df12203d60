// SPDX-License-Identifier: MIT
// Announcements handed straight to the system's own accessibility layer, where
// Qt does not carry them to that system's screen readers.
//
// Windows screen readers (Narrator, NVDA, JAWS) speak what a program raises as
// a UI Automation notification. Qt's Windows backend raises one only from
// Qt 6.8 on, and before that turns neither an alert nor an object in the
// notification role into anything they speak. So on Windows the program raises
// the notification itself, whichever Qt it is built with, and Qt's own way is
// left unused there, so that the child hears each verdict once. On other
// systems Qt's events reach the screen reader, and this does nothing.
#pragma once

class QString;
class QWidget;

namespace sheet {

// Has the system's screen readers speak `message` on behalf of `window`, and
// says whether the system took it: false where it offers no such channel (all
// but Windows 10 version 1709 and later, or a Qt platform other than Windows'
// own), and the caller then goes through Qt. A hidden window announces nothing.
bool announceThroughSystem(QWidget *window, const QString &message);

} // namespace sheet
