// SPDX-License-Identifier: MIT
// What a screen reader gets through Qt's accessibility interface: a Russian
// name for every control a child uses, descriptions of the pictures, and the
// verdict announced the moment it appears.
#include "sheet_rows.h"

#include "sheet/picture_box.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using sheet::SheetWindow;

namespace {

QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasARussianName_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow(":2") << 2
                            << QStringList{"12 : 2 =", "4 : 2 =", "10 : 2 =", "18 : 2 =",
                                           "14 : 2 =", "8 : 2 =", "16 : 2 =", "6 : 2 ="};
        QTest::newRow(":7") << 7
                            << QStringList{"49 : 7 =", "14 : 7 =", "35 : 7 =", "21 : 7 =",
                                           "63 : 7 =", "56 : 7 =", "28 : 7 =", "42 : 7 ="};
    }
    void everyControlHasARussianName()
    {
        QFETCH(int, divisor);
        QFETCH(QStringList, problems);
        SheetWindow sheet(designFor(divisor));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        for (int row = 1; row <= 8; ++row) {
            QAccessibleInterface *answer = accessible(sheet.answerField(row));
            QCOMPARE(answer->role(), QAccessible::EditableText);
            QCOMPARE(answer->text(QAccessible::Name), problems[row - 1]);
            QCOMPARE(accessible(sheet.dividendField(row))->text(QAccessible::Name),
                     QStringLiteral("Делимое, строка %1").arg(row));
            QCOMPARE(accessible(sheet.divisorField(row))->text(QAccessible::Name),
                     QStringLiteral("Делитель, строка %1").arg(row));
        }
        QCOMPARE(accessible(sheet.scoreField())->text(QAccessible::Name), QStringLiteral("Баллы"));

        QList<QPushButton *> buttons{sheet.checkButton(), sheet.clearButton()};
        if (sheet.backButton())
            buttons << sheet.backButton();
        for (QPushButton *button : buttons) {
            QAccessibleInterface *face = accessible(button);
            QCOMPARE(face->role(), QAccessible::Button);
            QCOMPARE(face->text(QAccessible::Name), button->text()); // what the child sees
            QVERIFY(!face->text(QAccessible::Description).isEmpty());
        }
        QCOMPARE(accessible(sheet.titleLabel())->text(QAccessible::Name), sheet.titleLabel()->text());

        QAccessibleInterface *backdrop = accessible(sheet.backdrop());
        QCOMPARE(backdrop->role(), QAccessible::Graphic);
        QCOMPARE(backdrop->text(QAccessible::Name), QStringLiteral("Картинка"));
        QVERIFY(backdrop->text(QAccessible::Description).size() > 20);
        QVERIFY(accessible(sheet.successPicture())->text(QAccessible::Description).contains("голубого"));
        QVERIFY(accessible(sheet.consolationPicture())->text(QAccessible::Description).contains("Грустный"));
    }

    // The verdict is in the accessible tree the moment it appears, while the focus
    // stays where the child left it (announcing it to a listening screen reader
    // is checked over AT-SPI by accessibility_atspi.py).
    void theVerdictReachesTheAccessibleTree()
    {
        SheetWindow sheet(designFor(3));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        sheet.checkButton()->setFocus();
        QTest::keyClick(sheet.checkButton(), Qt::Key_Space);

        QAccessibleInterface *message = accessible(sheet.consolationLabel());
        QCOMPARE(message->text(QAccessible::Name), QStringLiteral("Эх...Нужно подучить, не расстраивайся!"));
        QVERIFY(!message->state().invisible);
        QVERIFY(accessible(sheet.consolationPicture())->text(QAccessible::Description).contains("Грустный"));
        QCOMPARE(QApplication::focusWidget(), sheet.checkButton());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
