// SPDX-License-Identifier: MIT
// The main menu as a blind child uses it: every sheet and every entry named in
// words for a screen reader, and the menu opened with Alt or F10 even when a
// screen reader's bridge delivers each key a second time.
#include "test_main.h"

#include "app/navigation.h"
#include "app/window_set.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

#include <memory>

using sheet::SheetWindow;

class MainMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<app::WindowSet> windows;
    std::unique_ptr<app::Navigator> navigator;

    SheetWindow *mainSheet() const { return windows->mainSheet(); }
    QMenuBar *menuBar() const { return mainSheet()->menuBar(); }
    QWindow *keyboard() const { return mainSheet()->windowHandle(); } // keys as the window system sends them

    QAction *entry(const char *name) const { return menuBar()->findChild<QAction *>(QLatin1String(name)); }

    // Alt pressed and released alone, as the keyboard sends it.
    void pressAlt() const
    {
        QTest::keyPress(keyboard(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(keyboard(), Qt::Key_Alt, Qt::AltModifier);
    }

    // What Qt's accessibility bridge does with every key once a screen reader
    // has seen it: delivers a copy to the widget that had the focus at the time.
    static void replay(QWidget *target, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QCoreApplication::postEvent(target, new QKeyEvent(type, key, modifiers));
        QCoreApplication::processEvents();
    }

    bool inMenuOn(const char *name) const
    {
        return QApplication::focusWidget() == menuBar() && menuBar()->activeAction() == entry(name);
    }

private slots:
    void init()
    {
        windows = std::make_unique<app::WindowSet>();
        navigator = std::make_unique<app::Navigator>(*windows);
        windows->start();
        QVERIFY(QTest::qWaitForWindowActive(mainSheet()));
    }

    void cleanup()
    {
        navigator.reset();
        windows.reset();
    }

    // The screen shows ": на 5" and "Form4"; a screen reader says "Деление на 5".
    void sheetsAndEntriesAreNamedInWords_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<int>("divisor");
        for (int divisor = 2; divisor <= 9; ++divisor)
            QTest::addRow(":%d", divisor) << divisor - 2 << QStringLiteral(": на %1").arg(divisor)
                                          << QStringLiteral("Деление на %1").arg(divisor) << divisor;
        QTest::newRow("exit") << 8 << QStringLiteral("Выход") << QStringLiteral("Выход") << 0;
    }
    void sheetsAndEntriesAreNamedInWords()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QFETCH(int, divisor);
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(menuBar());
        QCOMPARE(bar->childCount(), 9);
        QAccessibleInterface *item = bar->child(index);
        QCOMPARE(menuBar()->actions().at(index)->text(), caption);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->text(QAccessible::Name), spoken);
        QCOMPARE(item->parent()->object(), menuBar());
        QCOMPARE(bar->indexOfChild(item), index);
        QVERIFY(!item->state().invisible);
        QVERIFY(menuBar()->rect().translated(menuBar()->mapToGlobal(QPoint(0, 0))).contains(item->rect()));
        if (divisor == 0)
            return; // pressing "Выход" would end the test

        // Pressed through the screen reader's interface, the entry opens its sheet,
        // which is named like the entry and keeps its caption on the screen.
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        SheetWindow *sheet = windows->sheetFor(divisor);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Form%1").arg(divisor - 1));
        QCOMPARE(QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name), spoken);
    }

    void theFocusedEntryIsTheActiveOne()
    {
        pressAlt();
        QVERIFY(inMenuOn("N21"));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(menuBar());
        QVERIFY(bar->child(0)->state().focused);
        QVERIFY(!bar->child(1)->state().focused);
        QTest::keyClick(keyboard(), Qt::Key_Right);
        QVERIFY(bar->child(1)->state().focused);
    }

    // With a screen reader, Alt arrives twice: from the keyboard, and again from
    // the bridge, either before the key is let go or after. Only the first counts.
    void altOpensTheMenuThoughDeliveredTwice_data()
    {
        QTest::addColumn<bool>("replayBeforeRelease");
        QTest::newRow("replayed after the release") << false;
        QTest::newRow("replayed before the release") << true;
    }
    void altOpensTheMenuThoughDeliveredTwice()
    {
        QFETCH(bool, replayBeforeRelease);
        QLineEdit *field = mainSheet()->dividendField(1);
        QTest::keyPress(keyboard(), Qt::Key_Alt, Qt::AltModifier);
        if (replayBeforeRelease)
            replay(field, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(keyboard(), Qt::Key_Alt, Qt::AltModifier);
        if (!replayBeforeRelease)
            replay(field, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        replay(field, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(inMenuOn("N21"));

        // Right three times and Enter: the divisor-5 sheet.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(keyboard(), Qt::Key_Right);
        QVERIFY(inMenuOn("N51"));
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QVERIFY(QTest::qWaitForWindowActive(windows->sheetFor(5)));
        QCOMPARE(QApplication::focusWidget(), windows->sheetFor(5)->dividendField(1));
    }

    // F10 does what Alt does, as in GNOME's programs; F10 or Escape gives the
    // focus back to the field the child was in.
    void f10OpensAndLeavesTheMenu_data()
    {
        QTest::addColumn<Qt::Key>("leaveWith");
        QTest::newRow("F10 again") << Qt::Key_F10;
        QTest::newRow("Escape") << Qt::Key_Escape;
    }
    void f10OpensAndLeavesTheMenu()
    {
        QFETCH(Qt::Key, leaveWith);
        QLineEdit *field = mainSheet()->answerField(3);
        field->setFocus();
        QTest::keyClick(keyboard(), Qt::Key_F10);
        QVERIFY(inMenuOn("N21"));
        QTest::keyClick(keyboard(), Qt::Key_Left); // round to the last entry
        QVERIFY(inMenuOn("N1"));
        QTest::keyClick(keyboard(), leaveWith);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(menuBar()->activeAction(), nullptr);
        QVERIFY(mainSheet()->isVisible());
    }
};

DIVISION_TABLE_TEST_MAIN(MainMenuTest)
#include "tst_main_menu.moc"
