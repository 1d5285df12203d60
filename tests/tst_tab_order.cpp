// SPDX-License-Identifier: MIT
// Walking each sheet with Tab visits its controls in the designed order (some
// sheets are irregular on purpose) and Shift+Tab walks it back.
#include "sheet_rows.h"
#include "test_main.h"

#include "sheet/sheet_window.h"

#include <QtTest>

namespace {

// Object names: dividend fields Edit1-8, divisor fields Edit9-16, answer fields
// Edit17-24, score Edit25, check Button1, clear Button2, back Button3.
QStringList D(int first, int last = 0)
{
    // A last of 0 means one row, so D(6) gives only Edit6 while D(7, 8) gives Edit7 and Edit8.
    QStringList names;
    for (int row = first; row <= (last ? last : first); ++row)
        names << QStringLiteral("Edit%1").arg(row);
    return names;
}
QStringList V(int first, int last = 0)
{
    // Divisor fields are numbered 8 above their row: V(1) is Edit9 and V(8) is Edit16.
    QStringList names;
    for (int row = first; row <= (last ? last : first); ++row)
        names << QStringLiteral("Edit%1").arg(8 + row);
    return names;
}
QStringList A(int first, int last = 0)
{
    // Answer fields are numbered 16 above their row, so A(8) + A(7) means Edit24, then Edit23.
    QStringList names;
    for (int row = first; row <= (last ? last : first); ++row)
        names << QStringLiteral("Edit%1").arg(16 + row);
    return names;
}
// One-element lists rather than plain strings, so that + joins them to the row lists.
const QStringList S{"Edit25"}, C{"Button1"}, X{"Button2"}, B{"Button3"};

} // namespace

class TabOrderTest : public QObject {
    Q_OBJECT

private slots:
    void tabWalksTheDesignedOrder_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QStringList>("order");
        // This sheet has 27 stops where the others have 28, because its order holds no Button3.
        QTest::newRow(":2") << 2 << D(1, 8) + V(1, 8) + A(1, 6) + A(8) + A(7) + C + S + X;
        QTest::newRow(":3") << 3 << D(1, 8) + V(1, 8) + A(1, 8) + C + S + X + B;
        QTest::newRow(":4") << 4 << D(1, 8) + V(1, 8) + A(1, 8) + C + S + X + B;
        // Irregular in two places: Edit8, Edit9, Edit6, Edit10 among the operands, and Edit25,
        // Edit20, Edit23, Button1 at the end.
        QTest::newRow(":5") << 5
                            << D(1, 5) + D(7, 8) + V(1) + D(6) + V(2, 8) + A(1, 3) + A(5, 6) + A(8) + S
                                   + A(4) + A(7) + C + X + B;
        QTest::newRow(":6") << 6 << D(1, 8) + V(1, 8) + A(1, 8) + S + C + X + B;
        QTest::newRow(":7") << 7 << D(1, 8) + V(1, 5) + V(7, 8) + V(6) + A(1, 8) + S + C + X + B;
        QTest::newRow(":8") << 8 << D(1, 8) + V(1, 8) + A(1, 8) + S + C + X + B;
        QTest::newRow(":9") << 9 << D(1, 8) + A(1) + V(1, 8) + A(2, 8) + S + C + X + B;
    }

    void tabWalksTheDesignedOrder()
    {
        QFETCH(int, divisor);
        QFETCH(QStringList, order);
        sheet::SheetWindow window(designFor(divisor));
        window.show();
        // Keys go to the application's focus widget, which is null until a window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The control focused on opening counts as the first stop, so the loop presses Tab one
        // time fewer than the order has entries.
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);

        // Focus is on the last control here. Tab and then Backtab cross the join between end and
        // start in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first()); // wraps round
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.last());
    }
};

DIVISION_TABLE_TEST_MAIN(TabOrderTest)
#include "tst_tab_order.moc"
