// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark: the least a Qt Widgets program does to
// show one empty window the size of the main sheet, with a menu bar.
//   floor_window           leaves right after the first paint
//   floor_window settled   leaves a second and a half after it
#include "first_paint.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    for (const char *entry : {"2", "3", "4", "5", "6", "7", "8", "9"})
        window.menuBar()->addAction(QStringLiteral(": на ") + QLatin1String(entry));
    window.menuBar()->addAction(QStringLiteral("Выход"));
    window.setCentralWidget(new QWidget);
    window.resize(870, 550);
    window.move(258, 149);
    const bool settled = argc > 1 && std::strcmp(argv[1], "settled") == 0;
    FirstPaintProbe probe(&window, [settled] {
        if (settled)
            QTimer::singleShot(1500, [] { _exit(0); });
        else
            _exit(0);
    });
    window.show();
    return QApplication::exec();
}
