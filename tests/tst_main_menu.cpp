// SPDX-License-Identifier: MIT
// The main menu as a blind child uses it: every sheet and every entry named in
// words for a screen reader.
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

    QAction *entry(const char *name) const { return menuBar()->findChild<QAction *>(QLatin1String(name)); }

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
};

QTEST_MAIN(MainMenuTest)
#include "tst_main_menu.moc"
