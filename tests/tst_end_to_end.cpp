// SPDX-License-Identifier: MIT
// The whole program driven by mouse and keyboard, from start-up to "Выход":
// every sheet opened from the menu, answered, checked and cleared, the
// secondary sheets closed, the program ended. Also run under valgrind.
#include "test_main.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using sheet::SheetWindow;

// Plays one long session in a single test, with the window set and navigator connected as in the
// program. Each sheet is opened from the main window's menu, checked half full and then full,
// cleared, and left by its back button if it has one. The steps build on each other: a sheet must
// become active before it is typed into, and the main window must be active again before the next
// menu choice. The session ends when the menu's exit entry stops the event loop.
class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aChildWorksThroughEverySheet()
    {
        app::WindowSet windows;
        app::Navigator navigator(windows);
        windows.start();
        SheetWindow *main = windows.mainSheet();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QMenuBar *menu = main->menuBar();
        // Finds the menu action by object name and clicks the middle of its area in the menu bar,
        // so the entry has to be laid out and visible there.
        auto choose = [&](const char *entry) {
            QAction *action = menu->findChild<QAction *>(QLatin1String(entry));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        };

        for (int divisor = 2; divisor <= 9; ++divisor) {
            // Builds the object name from the divisor: 2 gives N21 and 9 gives N91.
            const QByteArray entry = "N" + QByteArray::number(divisor) + "1";
            choose(entry.constData());
            SheetWindow *sheet = windows.sheetFor(divisor);
            QTRY_COMPARE(QApplication::activeWindow(), sheet);

            // First half the answers, then all of them, checking after each.
            for (int pass = 0; pass < 2; ++pass) {
                for (int row = 1; row <= 8; ++row) {
                    // In pass 0 the even rows are skipped, in pass 1 the odd ones, so the second
                    // pass completes the sheet without retyping the first half.
                    if ((row % 2 == 0) == (pass == 0)) // odd rows first, then the even ones
                        continue;
                    const auto &answer = sheet->design().rows[row - 1].answer;
                    QTest::mouseClick(sheet->answerField(row), Qt::LeftButton);
                    QTest::keyClick(sheet->answerField(row), char(answer[0]));
                }
                QTest::mouseClick(sheet->checkButton(), Qt::LeftButton);
                // Four correct rows give 3 + 4 = 7, all eight give 3 + 8 = 11.
                QCOMPARE(sheet->scoreField()->text(), pass == 0 ? QStringLiteral("7") : QStringLiteral("11"));
            }
            QVERIFY(sheet->successPicture()->isVisible() && sheet->consolationPicture()->isVisible());
            sheet->clearButton()->setFocus();
            QTest::keyClick(sheet->clearButton(), Qt::Key_Space);
            QVERIFY(sheet->scoreField()->text().isEmpty());
            QVERIFY(!sheet->successPicture()->isVisible());

            // The sheet for divisor 2 has no back button, so the session simply goes on from
            // there.
            if (sheet->backButton()) {
                QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
                QTRY_COMPARE(QApplication::activeWindow(), main);
            }
        }
        for (int divisor = 3; divisor <= 9; ++divisor) {
            windows.sheetFor(divisor)->close();
            QVERIFY(!windows.sheetFor(divisor)->isVisible());
        }

        // The click waits for the event loop to run, because a request to quit made before exec()
        // would have no effect.
        QTimer::singleShot(0, this, [&] { choose("N1"); }); // "Выход"
        QTimer watchdog;
        // If the exit entry fails to end the loop, this ends it after 60 seconds with code 99, so
        // the test fails instead of hanging.
        watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
        watchdog.start(60000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

DIVISION_TABLE_TEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
