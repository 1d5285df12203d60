// SPDX-License-Identifier: MIT
// The floor for the start-up benchmarks (see floor_window.h).
#include "floor_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    for (const char *entry : {"2", "3", "4", "5", "6", "7", "8", "9"})
        window.menuBar()->addAction(QStringLiteral(": на ") + QLatin1String(entry));
    window.menuBar()->addAction(QStringLiteral("Выход"));
    // The window takes ownership of the empty widget.
    window.setCentralWidget(new QWidget);
    window.resize(870, 550);
    window.move(258, 149);
    // QApplication has already removed Qt's own options from argc and argv, so the desktop version
    // finds its "settled" word in argv[1] even after a -platform option.
    showFloorWindow(window, argc, argv);
    return QApplication::exec();
}
