// SPDX-License-Identifier: MIT
// The division-table drill: eight sheets, one per divisor 2 … 9, on which a
// child types the quotients of eight problems and has them checked.
//
// Start-up builds every sheet from the catalogue (WindowSet), gives the main
// sheet its menu bar (Navigator) and shows it; from then on everything is a
// click, a keystroke or a title tick handled on this one thread. The program
// takes no arguments, reads no files and writes nothing; the only environment it
// reads is the session's, to pick the display backend (display_backend.h).
#include "display_backend.h"
#include "navigation.h"
#include "screen_reader_page.h"
#include "sheet_faces.h"
#include "window_set.h"

#include <QApplication>
#include <QStyleHints>

int main(int argc, char **argv)
{
    app::chooseDisplayBackend(); // must precede the QApplication, which opens the display
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion")); // the same sunken fields and flat buttons on every desktop
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The sheets keep their designed colours, white fields with black digits,
    // whatever the desktop's dark or light mode: Qt 6.8 would otherwise give the
    // fields and buttons the dark palette of Windows' dark app mode.
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif

    app::provideSheetFaces();
    app::reachScreenReaders();
    app::WindowSet windows;
    app::Navigator navigator(windows);
    windows.start();
    return QApplication::exec();
}
