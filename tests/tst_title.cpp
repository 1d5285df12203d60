// SPDX-License-Identifier: MIT
// The scrolling title: one character a second from the front to the end, on
// every sheet, shown or hidden.
#include "sheet_rows.h"
#include "test_main.h"

#include "app/window_set.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"
#include "sheet/title_ticker.h"

#include <QTimer>
#include <QtTest>

using sheet::SheetWindow;

namespace {

// Installed on the application object, this filter sees events bound for every widget, so its
// count covers all windows together.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        // False passes the event on, so widgets still paint while they are being counted.
        return false;
    }
};

} // namespace

class TitleTest : public QObject {
    Q_OBJECT

private slots:
    // Characters beyond the basic plane take two QChars in a QString. The rows with such pairs
    // fail if only one half is moved, which would leave broken text at both ends.
    void rotationMovesWholeCharacters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rotated");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one letter") << QStringLiteral("Т") << QStringLiteral("Т");
        QTest::newRow("cyrillic") << QStringLiteral("Таблица") << QStringLiteral("аблицаТ");
        // A space counts as a character and is kept, so it ends up between the old end and the old
        // front.
        QTest::newRow("trailing space") << QStringLiteral("ия ") << QStringLiteral("я и");
        QTest::newRow("pair in front") << QStringLiteral("😀ab") << QStringLiteral("ab😀");
        QTest::newRow("pair behind") << QStringLiteral("a😀") << QStringLiteral("😀a");
        QTest::newRow("only a pair") << QStringLiteral("😀") << QStringLiteral("😀");
        QTest::newRow("two pairs") << QStringLiteral("😀🐻") << QStringLiteral("🐻😀");
    }
    void rotationMovesWholeCharacters()
    {
        QFETCH(QString, title);
        QFETCH(QString, rotated);
        QCOMPARE(sheet::rotatedByOneCharacter(title), rotated);
    }

    // Calls the tick handler directly, so the result does not depend on waiting for a timer.
    void oneTickMovesTheFirstLetterToTheEnd()
    {
        SheetWindow three(designFor(3));
        three.Timer1Timer();
        QCOMPARE(three.titleLabel()->text(), QStringLiteral("аблица деленияТ"));
        QCOMPARE(three.titleLabel()->size(), three.titleLabel()->sizeHint()); // re-sized to the text

        // This title ends in 37 spaces, and the moved letter has to land behind them, not directly
        // after the last word.
        SheetWindow two(designFor(2));
        two.Timer1Timer();
        QCOMPARE(two.titleLabel()->text(),
                 QStringLiteral("аблица деления") + QString(37, QLatin1Char(' ')) + QStringLiteral("Т"));
    }

    // A cycle takes as many ticks as the title has characters: 15 for the bare words, 15 + 1 = 16
    // with one trailing space, 15 + 37 = 52 with 37.
    void aFullCycleBringsTheTitleBack_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("cycle");
        QTest::newRow(":2, 37 trailing spaces") << 2 << 52;
        QTest::newRow(":3") << 3 << 15;
        QTest::newRow(":5, one trailing space") << 5 << 16;
        QTest::newRow(":9") << 9 << 15;
    }
    void aFullCycleBringsTheTitleBack()
    {
        QFETCH(int, divisor);
        QFETCH(int, cycle);
        SheetWindow sheet(designFor(divisor));
        const QString initial = sheet.titleLabel()->text();
        for (int tick = 1; tick <= cycle; ++tick) {
            sheet.Timer1Timer();
            // Every earlier tick must differ from the start, so a title that came round too soon
            // fails too, with the tick's number as the message.
            if (tick < cycle)
                QVERIFY2(sheet.titleLabel()->text() != initial, qPrintable(QString::number(tick)));
        }
        QCOMPARE(sheet.titleLabel()->text(), initial);
    }

    void aHiddenSheetsTickPaintsNothingVisible()
    {
        app::WindowSet windows;
        windows.start();
        SheetWindow *main = windows.mainSheet();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (const auto &sheet : windows)
            sheet->titleTimer()->stop(); // ticks come from this test alone
        // Lets paints left over from start-up be delivered before counting begins.
        QTest::qWait(50);

        PaintCounter paints;
        qApp->installEventFilter(&paints);
        for (int divisor = 3; divisor <= 9; ++divisor)
            windows.sheetFor(divisor)->Timer1Timer();
        // Repaints requested by a tick arrive through the event loop, so the count means something
        // only after the loop has run.
        QTest::qWait(100);
        QCOMPARE(paints.count, 0);

        // Also proves that the filter does count paints, without which the zero above would show
        // nothing.
        main->Timer1Timer(); // the visible title does repaint
        QTRY_VERIFY(paints.count > 0);
        qApp->removeEventFilter(&paints);
    }

    void theTimerDrivesEverySheetShownOrHidden()
    {
        app::WindowSet windows;
        windows.start();
        for (const auto &sheet : windows) {
            QVERIFY(sheet->titleTimer()->isActive());
            QCOMPARE(sheet->titleTimer()->interval(), 1000);
        }
        // Two real seconds: the hidden divisor-3 sheet has moved on by about two letters.
        SheetWindow *hidden = windows.sheetFor(3);
        QVERIFY(!hidden->isVisible());
        // Two intervals of 1000 ms must pass before this text appears; the limit of 3500 ms leaves
        // room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(hidden->titleLabel()->text(), QStringLiteral("блица деленияТа"), 3500);
        // Only the front is compared, because this sheet's title has trailing spaces that the
        // other lacks.
        QCOMPARE(windows.mainSheet()->titleLabel()->text().left(2), QStringLiteral("бл"));
    }
};

DIVISION_TABLE_TEST_MAIN(TitleTest)
#include "tst_title.moc"
