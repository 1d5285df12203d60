// SPDX-License-Identifier: MIT
// Start-up, moving between sheets and shutting down, on the real window set.
#include "test_main.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/sheet_label.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using sheet::SheetWindow;

// Every test function and data row runs on a window set of its own, made in init() and destroyed
// in cleanup(), so no sheet carries text, focus or visibility over from an earlier test.
class WindowSetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<app::WindowSet> windows;
    // Built on the window set, and declared after it so that it is also destroyed first.
    std::unique_ptr<app::Navigator> navigator;

    // Forms are numbered one below their divisor: form(1) is the sheet for 2, form(8) the sheet
    // for 9.
    SheetWindow *form(int number) const { return windows->sheetFor(number + 1); }

    // Finds the entry by object name, not caption, and triggers it without opening the menu. If
    // there is no such entry, the check returns from here before the null pointer is used, and the
    // name is the failure message.
    void choose(const char *entry) const
    {
        auto *action = form(1)->menuBar()->findChild<QAction *>(QLatin1String(entry));
        QVERIFY2(action, entry);
        action->trigger();
    }

    // Top-level widgets include hidden ones, so a duplicate sheet is counted even if it was never
    // shown.
    int sheetWindowCount() const
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<SheetWindow *>(widget) != nullptr;
        return count;
    }

private slots:
    void init()
    {
        windows = std::make_unique<app::WindowSet>();
        navigator = std::make_unique<app::Navigator>(*windows);
        windows->start();
        // Tests that look at the focus or the active window need the main sheet active before they
        // begin.
        QVERIFY(QTest::qWaitForWindowActive(form(1)));
    }

    void cleanup()
    {
        navigator.reset();
        windows.reset();
    }

    void startUpShowsOnlyTheMainSheet()
    {
        // One sheet for each divisor from 2 to 9. The total covers the whole process, so it also
        // relies on cleanup() having destroyed the earlier sets.
        QCOMPARE(sheetWindowCount(), 8);
        for (int n = 1; n <= 8; ++n) {
            QCOMPARE(form(n)->windowTitle(), QStringLiteral("Form%1").arg(n));
            QCOMPARE(form(n)->isVisible(), n == 1);
        }
        // Position and size are those of the outer frame, title bar and borders included, not of
        // the client area.
        QCOMPARE(form(1)->frameGeometry().topLeft(), QPoint(258, 149));
        QCOMPARE(form(1)->frameGeometry().size(), QSize(870, 550));
        QCOMPARE(QApplication::focusWidget(), form(1)->dividendField(1));
    }

    void hiddenSheetsAreFinishedRightAfterTheFirstPaint()
    {
        // The member set has already been started by init(), so the state before start() can be
        // seen only on a second set.
        app::WindowSet fresh;
        QVERIFY(fresh.mainSheet()->isBuilt());
        for (int divisor = 3; divisor <= 9; ++divisor) {
            QVERIFY(!fresh.sheetFor(divisor)->isBuilt()); // only what the main sheet needs comes first
            // The title timer runs before the sheet's controls are built.
            QVERIFY(fresh.sheetFor(divisor)->titleTimer()->isActive());
        }
        fresh.start();
        QVERIFY(QTest::qWaitForWindowExposed(fresh.mainSheet()));
        // The remaining sheets are finished from the event loop, so each one is polled for rather
        // than checked at once.
        for (int divisor = 3; divisor <= 9; ++divisor)
            QTRY_VERIFY(fresh.sheetFor(divisor)->isBuilt());
    }

    void aSheetShownBeforeItIsFinishedComesUpWhole()
    {
        // This set is never started, so showSheet() itself has to build the sheet before it
        // appears.
        app::WindowSet fresh;
        app::Navigator freshNavigator(fresh);
        SheetWindow *six = fresh.sheetFor(6);
        six->Timer1Timer(); // its title moves on even before its controls exist
        QVERIFY(!six->isBuilt());
        freshNavigator.showSheet(6);
        QVERIFY(six->isBuilt());
        QVERIFY(QTest::qWaitForWindowActive(six));
        QCOMPARE(QApplication::focusWidget(), six->dividendField(1));
        // The eighth row lies seven steps of 32 below 56, at 280. A sheet shown half laid out
        // would miss this.
        QCOMPARE(six->answerField(8)->geometry().top(), 56 + 7 * 32);
        QCOMPARE(six->titleLabel()->text(), QStringLiteral("аблица деленияТ"));
    }

    void onlyTheMainSheetHasTheMenu()
    {
        QMenuBar *menu = form(1)->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        QVERIFY(menu);
        QStringList names, captions;
        // The entries must be plain commands: no submenu and no shortcut. Collecting them in menu
        // order means the comparisons below check the order as well.
        for (QAction *action : menu->actions()) {
            names << action->objectName();
            captions << action->text();
            QVERIFY(!action->menu());
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(names, QStringList({"N21", "N31", "N41", "N51", "N61", "N71", "N81", "N91", "N1"}));
        QCOMPARE(captions, QStringList({": на 2", ": на 3", ": на 4", ": на 5", ": на 6", ": на 7",
                                        ": на 8", ": на 9", "Выход"}));
        for (int n = 2; n <= 8; ++n)
            QVERIFY(!form(n)->findChild<QMenuBar *>());
    }

    void menuShowsAndRaisesEachSheet_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("formNumber");
        // For divisor 3 this gives entry N31 and form 2. Divisor 2 is left out because its entry
        // leads to the main sheet, which has a test of its own.
        for (int divisor = 3; divisor <= 9; ++divisor)
            QTest::addRow(": на %d", divisor) << QStringLiteral("N%1").arg(divisor * 10 + 1) << divisor - 1;
    }
    void menuShowsAndRaisesEachSheet()
    {
        QFETCH(QString, entry);
        QFETCH(int, formNumber);
        choose(entry.toLatin1().constData());
        // The window system activates windows in its own time, so the test polls instead of
        // comparing once.
        QTRY_COMPARE(QApplication::activeWindow(), form(formNumber));
        QVERIFY(form(1)->isVisible());
        QCOMPARE(QApplication::focusWidget(), form(formNumber)->dividendField(1));
    }

    void choosingASheetTwiceKeepsOneWindow()
    {
        choose("N51");
        QTRY_COMPARE(QApplication::activeWindow(), form(4));
        choose("N51");
        QTRY_COMPARE(QApplication::activeWindow(), form(4));
        QCOMPARE(sheetWindowCount(), 8);
    }

    void mainEntryOnlyBringsTheMainSheetForward()
    {
        // The typed answer shows that the entry leaves the sheet's contents alone.
        form(1)->answerField(1)->setText(QStringLiteral("6"));
        choose("N21");
        QCOMPARE(QApplication::activeWindow(), form(1));
        QCOMPARE(form(1)->answerField(1)->text(), QStringLiteral("6"));
        for (int n = 2; n <= 8; ++n)
            QVERIFY(!form(n)->isVisible());
    }

    void backButtonBringsTheMainSheetForwardAndLeavesItsOwnOpen()
    {
        choose("N71");
        QTRY_COMPARE(QApplication::activeWindow(), form(6));
        QTest::mouseClick(form(6)->backButton(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), form(1));
        QVERIFY(form(6)->isVisible());
    }

    void aSheetComesBackAsItWasLeft()
    {
        choose("N41");
        QTRY_COMPARE(QApplication::activeWindow(), form(3));
        // Moves the focus with a real key press, so that field 2 holds it when the sheet is
        // closed.
        QTest::keyClick(form(3)->dividendField(1), Qt::Key_Tab);
        QTest::keyClicks(form(3)->dividendField(2), "13");
        form(3)->answerField(5)->setText(QStringLiteral("5"));
        // Closing must only hide the sheet: the same object is read again below, with its text and
        // focus intact.
        form(3)->close();
        QVERIFY(!form(3)->isVisible());
        QVERIFY(form(1)->isVisible());

        choose("N41");
        QTRY_COMPARE(QApplication::activeWindow(), form(3));
        QCOMPARE(form(3)->dividendField(2)->text(), QStringLiteral("13"));
        QCOMPARE(form(3)->answerField(5)->text(), QStringLiteral("5"));
        QCOMPARE(QApplication::focusWidget(), form(3)->dividendField(2)); // focus where it was left
    }

    void closingTheMainSheetEndsTheProgram_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("Выход") << true;
    }
    void closingTheMainSheetEndsTheProgram()
    {
        QFETCH(bool, byMenu);
        // Two more sheets are open when the main one closes, so the program cannot end merely
        // because its last window has gone.
        choose("N31");
        choose("N91");
        QTRY_VERIFY(form(8)->isActiveWindow());

        // Queued so that the closing happens inside exec() below; done before it, there would be
        // no running loop to end.
        QTimer::singleShot(0, this, [&] {
            if (byMenu)
                choose("N1");
            else
                form(1)->close();
        });
        QTimer watchdog; // gone with this test, so it cannot end a later one's loop
        // If closing does not end the loop, exec() returns 99 after five seconds and the
        // comparison fails instead of hanging.
        watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QApplication::exec(), 0); // the program's own event loop, ended at once
        QVERIFY(!form(1)->isVisible());
    }
};

DIVISION_TABLE_TEST_MAIN(WindowSetTest)
#include "tst_window_set.moc"
