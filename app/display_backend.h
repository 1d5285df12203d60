// SPDX-License-Identifier: MIT
// Which of Qt's window-system backends the program runs on.
//
// The sheets are placed at designed screen positions and the back buttons raise
// the main sheet; a Wayland compositor does neither for a client (it places every
// window itself and may ignore a request to activate one). So in a Wayland
// session that also offers an X display (Xwayland: DISPLAY is set) the program
// asks for Qt's xcb backend, under which placement and raising work as designed.
// With no X display it runs natively on Wayland, and a platform the user chose
// (QT_QPA_PLATFORM) always wins.
//
// This is the one place the program reads environment variables: they decide
// which display connection the toolkit opens, not how the program behaves.
#pragma once

#include <QByteArray>

namespace app {

struct SessionEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
};

// The platform to ask Qt for, or empty to leave Qt's own choice alone.
QByteArray platformOverride(const SessionEnvironment &session);

// Reads the session's variables and, before the QApplication exists, asks for
// the platform platformOverride() names. On Windows it does nothing
// (display_backend_windows.cpp).
void chooseDisplayBackend();

} // namespace app
