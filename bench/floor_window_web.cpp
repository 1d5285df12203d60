// SPDX-License-Identifier: MIT
// The floor for the web start-up benchmark (scripts/bench-web.mjs): the least a
// Qt Widgets program for WebAssembly does to show one empty window the size and
// place of the main sheet, with its menu bar, in the same page as the program.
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
    window.setCentralWidget(new QWidget);
    window.resize(870, 550);
    window.move(258, 149);
    window.setVisible(true); // not show(): that would be full-screen here
    return QApplication::exec();
}
