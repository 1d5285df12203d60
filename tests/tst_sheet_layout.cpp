// SPDX-License-Identifier: MIT
// Every sheet built from its catalogue entry: where each control stands, how it
// looks, how labels and pictures stack, and how fields and buttons behave.
#include "sheet_rows.h"
#include "test_main.h"

#include "sheet/picture_box.h"
#include "sheet/sheet_button.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace catalogue;
using sheet::SheetWindow;

namespace {

// For controls whose catalogue entry gives only a position; the test supplies the width and
// height.
QRect rect(Point at, int width, int height)
{
    return QRect(at.left, at.top, width, height);
}

// QColor::fromRgb ignores the alpha bits, so the result is opaque whatever the upper byte of the
// catalogue value holds.
QColor colour(Rgb value)
{
    return QColor::fromRgb(QRgb(value));
}

// Position among the canvas's children, bottom (0) to top.
int stackIndex(const QWidget *widget)
{
    // Qt paints siblings in the order of the parent's child list, so a later index lies on top.
    // The list may also hold objects that are not widgets, so the numbers serve for comparing two
    // siblings, not for counting layers.
    return int(widget->parentWidget()->children().indexOf(const_cast<QWidget *>(widget)));
}

} // namespace

// Every test builds its own window straight from a catalogue entry, with no window set or
// navigation around it. The tests of places, texts, looks and stacking read a window that is never
// shown; those of focus, keys and scroll bars show it first, since they depend on activation and
// layout. Tests with a row for each sheet check the catalogue's values, while the others pick one
// sheet for behaviour.
class SheetLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controlsStandWhereTheCatalogueSays_data() { addOneRowPerSheet(); }
    void controlsStandWhereTheCatalogueSays()
    {
        QFETCH(int, divisor);
        const SheetSpec &design = designFor(divisor);
        SheetWindow window(design);

        QCOMPARE(window.windowTitle(), QStringLiteral("Form%1").arg(divisor - 1));
        QCOMPARE(window.titleLabel()->pos(), QPoint(design.titlePos.left, design.titlePos.top));
        for (int row = 1; row <= kRowCount; ++row) {
            // Rows are 32 pixels apart and the fields 21 high, which leaves 11 pixels between
            // them. Row 1 stands at firstRowTop itself and row 8 stands 224 below it.
            const int top = design.firstRowTop + 32 * (row - 1);
            QCOMPARE(window.dividendField(row)->geometry(),
                     QRect(design.dividendColumn.left, top, design.dividendColumn.width, 21));
            QCOMPARE(window.divisorField(row)->geometry(),
                     QRect(design.divisorColumn.left, top, design.divisorColumn.width, 21));
            QCOMPARE(window.answerField(row)->geometry(),
                     QRect(design.answerColumn.left, top, design.answerColumn.width, 21));
            // The signs are looked up by object name, so the numbering matters: row 1 has Label2
            // and Label10, row 8 has Label9 and Label17. Renaming the labels breaks this lookup.
            auto *division = window.canvas()->findChild<QLabel *>(QStringLiteral("Label%1").arg(1 + row));
            auto *equals = window.canvas()->findChild<QLabel *>(QStringLiteral("Label%1").arg(9 + row));
            QCOMPARE(division->text(), QStringLiteral(":"));
            QCOMPARE(division->pos(), QPoint(design.divisionSignLeft, top));
            QCOMPARE(equals->text(), QStringLiteral("="));
            QCOMPARE(equals->pos(), QPoint(design.equalsSignLeft, top));
        }
        QCOMPARE(window.scoreField()->geometry(), rect(design.scoreField, design.scoreFieldWidth, 21));
        QCOMPARE(window.checkButton()->geometry(), rect(design.checkButton, design.checkButtonWidth, 25));
        QCOMPARE(window.clearButton()->geometry(), rect(design.clearButton, 97, 25));
        // The catalogue entry may have no back button, and then there is no geometry to compare.
        // Which sheet lacks it is checked in namesTextsAndInitialState.
        if (design.backButton)
            QCOMPARE(window.backButton()->geometry(), rect(*design.backButton, 75, 25));
        QCOMPARE(window.successLabel()->pos(), QPoint(design.successLabel.left, design.successLabel.top));
        QCOMPARE(window.consolationLabel()->pos(),
                 QPoint(design.consolationLabel.left, design.consolationLabel.top));
        QCOMPARE(window.backdrop()->geometry(),
                 QRect(design.backdrop.left, design.backdrop.top, design.backdrop.width, design.backdrop.height));
        // Both verdict pictures have a fixed size on every sheet, whatever the size of the image
        // inside; only their positions come from the catalogue. The backdrop takes its size from
        // there too.
        QCOMPARE(window.successPicture()->geometry(), rect(design.successPicture, 241, 193));
        QCOMPARE(window.consolationPicture()->geometry(), rect(design.consolationPicture, 233, 193));
    }

    void namesTextsAndInitialState_data() { addOneRowPerSheet(); }
    void namesTextsAndInitialState()
    {
        QFETCH(int, divisor);
        const SheetSpec &design = designFor(divisor);
        SheetWindow window(design);

        QCOMPARE(window.titleLabel()->objectName(), QStringLiteral("Label1"));
        // The view is built from pointer and length, so the comparison does not rely on a
        // terminating zero in the catalogue's text.
        QCOMPARE(window.titleLabel()->text(), QStringView(design.title.data(), qsizetype(design.title.size())));
        QCOMPARE(window.scoreField()->objectName(), QStringLiteral("Edit25"));
        QCOMPARE(window.checkButton()->objectName(), QStringLiteral("Button1"));
        QCOMPARE(window.checkButton()->text(), QStringLiteral("Проверить"));
        QCOMPARE(window.clearButton()->objectName(), QStringLiteral("Button2"));
        QCOMPARE(window.clearButton()->text(), QStringLiteral("Очистить"));
        // The accessor and the object tree must agree: on the divisor-2 sheet the accessor gives
        // null and no Button3 exists, and on every other sheet both find the button.
        QCOMPARE(window.backButton() != nullptr, divisor != 2);
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("Button3")) != nullptr, divisor != 2);
        if (window.backButton())
            QCOMPARE(window.backButton()->text(), QStringLiteral("Назад"));
        QCOMPARE(window.backdrop()->objectName(), QStringLiteral("Image1"));
        QCOMPARE(window.successPicture()->objectName(), QStringLiteral("Image2"));
        QCOMPARE(window.consolationPicture()->objectName(), QStringLiteral("Image3"));
        QCOMPARE(window.titleTimer()->objectName(), QStringLiteral("Timer1"));
        // The timer already runs in a sheet that has not been shown, so it must be started while
        // the window is being built.
        QVERIFY(window.titleTimer()->isActive());
        QCOMPARE(window.titleTimer()->interval(), 1000);

        for (int row = 1; row <= kRowCount; ++row) {
            // Catalogue rows count from 0 and the window's fields from 1, hence row - 1.
            QCOMPARE(window.dividendField(row)->text(),
                     QStringView(design.rows[row - 1].dividend.data(),
                                 qsizetype(design.rows[row - 1].dividend.size())));
            QCOMPARE(window.divisorField(row)->text(), QString::number(divisor));
            QVERIFY(window.answerField(row)->text().isEmpty());
        }
        QVERIFY(window.scoreField()->text().isEmpty());
        QVERIFY(window.successLabel()->text().isEmpty());
        QVERIFY(window.consolationLabel()->text().isEmpty());
        // isHidden() asks for the widget's own state. isVisible() would be false for all three
        // pictures here, because the window around them is not shown.
        QVERIFY(!window.backdrop()->isHidden());
        QVERIFY(window.successPicture()->isHidden());
        QVERIFY(window.consolationPicture()->isHidden());
        QVERIFY(!window.isVisible()); // sheets are created hidden
    }

    void fontsAndColours_data() { addOneRowPerSheet(); }
    void fontsAndColours()
    {
        QFETCH(int, divisor);
        const SheetSpec &design = designFor(divisor);
        SheetWindow window(design);

        // One row of the table below: a widget and the font it must really be drawn with.
        struct Expected {
            QWidget *widget;
            QStringList faces; // the designed face first, then what may stand in for it
            int pixelSize;
            bool bold;
            bool italic;
        };
        const QStringList sans{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"};
        const QStringList palatino{"Palatino Linotype", "P052"};
        const QStringList times{"Times New Roman", "Liberation Serif"};
        auto *division = window.canvas()->findChild<QLabel *>(QStringLiteral("Label2"));
        auto *equals = window.canvas()->findChild<QLabel *>(QStringLiteral("Label10"));
        // Only the title differs between sheets: 21-pixel Palatino for divisor 2, 24-pixel Times
        // for the rest. All the other fonts are the same on every sheet.
        const QList<Expected> expectations{
            {window.titleLabel(), divisor == 2 ? palatino : times, divisor == 2 ? 21 : 24, true, true},
            {division, palatino, 19, true, false},
            {equals, sans, 24, true, false},
            {window.answerField(1), sans, 11, false, false},
            {window.scoreField(), sans, 11, false, false},
            {window.checkButton(), sans, 16, true, true},
            {window.clearButton(), sans, 16, true, true},
            {window.successLabel(), sans, 19, true, true},
            {window.consolationLabel(), sans, 19, true, true},
        };
        QStringList drawnWith; // the faces this machine offers, for the log
        for (const Expected &e : expectations) {
            const QFontInfo info(e.widget->font());
            const QString family = info.family().section(QStringLiteral(" ["), 0, 0); // drop "[foundry]"
            QVERIFY2(e.faces.contains(family), qPrintable(e.widget->objectName() + ": " + info.family()));
            QCOMPARE(info.pixelSize(), e.pixelSize);
            QCOMPARE(info.bold(), e.bold);
            QCOMPARE(info.italic(), e.italic);
            // Notes the designed face and the one found, such as "Times New Roman -> Liberation
            // Serif". Widgets that share a pair add it only once.
            const QString use = e.faces.first() + QStringLiteral(" -> ") + family;
            if (!drawnWith.contains(use))
                drawnWith.append(use);
        }
        qInfo("sheet %d: %s", divisor, qPrintable(drawnWith.join(QStringLiteral("; "))));

        const QColor sheetColour = colour(design.background);
        QCOMPARE(window.canvas()->palette().color(QPalette::Window), sheetColour);
        // The casts give the list a single element type, without which the range-based for could
        // not deduce it.
        for (QLabel *label : {static_cast<QLabel *>(window.titleLabel()), division, equals,
                              static_cast<QLabel *>(window.successLabel())}) {
            QVERIFY(label->autoFillBackground()); // opaque, in the sheet colour
            QCOMPARE(label->palette().color(QPalette::Window), sheetColour);
        }
        QCOMPARE(window.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(division->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(equals->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
        QCOMPARE(window.successLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);
        const QColor caption = window.checkButton()->palette().color(QPalette::ButtonText);
        // A sheet may set its own caption colour for the check button; without one the
        // application's ordinary text colour must show. The clear button has that ordinary colour
        // on every sheet.
        QCOMPARE(caption, design.checkCaption ? colour(*design.checkCaption) : windowText);
        QCOMPARE(window.clearButton()->palette().color(QPalette::ButtonText), windowText);
    }

    void labelsAndPicturesStackInOrder_data() { addOneRowPerSheet(); }
    void labelsAndPicturesStackInOrder()
    {
        QFETCH(int, divisor);
        SheetWindow window(designFor(divisor));
        QWidget *canvas = window.canvas();
        auto label = [canvas](int n) { return canvas->findChild<QWidget *>(QStringLiteral("Label%1").arg(n)); };

        // The title and verdict labels lie under the backdrop, the signs above it, and the verdict
        // pictures above the signs. Labels 2 and 9 are the first and last division signs, 10 and
        // 17 the first and last equals signs, so each group is checked at both ends.
        const QList<QWidget *> bottomToTop{window.titleLabel(), window.successLabel(),
                                           window.consolationLabel(), window.backdrop(), label(2),
                                           label(9), label(10), label(17), window.successPicture(),
                                           window.consolationPicture()};
        // Comparing each widget with the one before it is enough to prove the whole order, so the
        // loop starts at 1.
        for (int i = 1; i < bottomToTop.size(); ++i)
            QVERIFY2(stackIndex(bottomToTop[i - 1]) < stackIndex(bottomToTop[i]),
                     qPrintable(bottomToTop[i]->objectName()));
        // Fields and buttons lie above even the topmost picture, so a verdict picture that appears
        // cannot cover them. Any control added to the sheet later has to keep to this order.
        for (QWidget *control : {static_cast<QWidget *>(window.answerField(1)),
                                 static_cast<QWidget *>(window.dividendField(8)),
                                 static_cast<QWidget *>(window.scoreField()),
                                 static_cast<QWidget *>(window.checkButton()),
                                 static_cast<QWidget *>(window.clearButton())})
            QVERIFY(stackIndex(control) > stackIndex(window.consolationPicture()));
    }

    void labelGrowsToTheRightWithItsText()
    {
        SheetWindow window(designFor(2));
        sheet::SheetLabel *label = window.successLabel();
        const QPoint corner = label->pos();
        const int emptyWidth = label->width();
        label->setTextAndFit(QStringLiteral("Поздравляю! Отличный результат!"));
        QCOMPARE(label->pos(), corner);
        // The exact width depends on the font this machine offers, so the test asks only for clear
        // growth. The 19 below is the pixel size of the label's font.
        QVERIFY(label->width() > emptyWidth + 100);
        QVERIFY(label->height() >= 19);
    }

    void fieldsTakeAnythingAndSelectAllOnTab()
    {
        SheetWindow window(designFor(3));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (int row = 1; row <= kRowCount; ++row) {
            for (QLineEdit *field : {window.dividendField(row), window.divisorField(row), window.answerField(row)}) {
                QVERIFY(!field->isReadOnly());
                // QLineEdit stops at 32767 characters unless told otherwise, so the sheet has to
                // raise the limit itself.
                QVERIFY(field->maxLength() >= 1'000'000);
                QVERIFY(!field->validator());
            }
        }
        // Once the window is active the first dividend has the focus. Tab then goes down the
        // dividend column to row 2, not across to the divisor of row 1.
        QCOMPARE(QApplication::focusWidget(), window.dividendField(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.dividendField(2));
        // 27 is the second dividend on the divisor-3 sheet. Tab must select all of it, or the
        // typed digits would be added to the old ones instead of replacing them.
        QCOMPARE(window.dividendField(2)->selectedText(), QStringLiteral("27"));
        QTest::keyClicks(window.dividendField(2), "14"); // overtypes the selection
        QCOMPARE(window.dividendField(2)->text(), QStringLiteral("14"));
    }

    void buttonsPressOnSpaceAndEnterButAreNeverDefault_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void buttonsPressOnSpaceAndEnterButAreNeverDefault()
    {
        QFETCH(int, key);
        SheetWindow window(designFor(4));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (QPushButton *button : {static_cast<QPushButton *>(window.checkButton()),
                                    static_cast<QPushButton *>(window.clearButton()),
                                    static_cast<QPushButton *>(window.backButton())}) {
            // With both flags off, a press through Enter cannot come from QPushButton's own
            // handling of default buttons, and Enter typed elsewhere has no default button to
            // trigger.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            // A new spy for each button, so the count of 1 means this key press alone and also
            // catches a key that clicks twice.
            QSignalSpy pressed(button, &QPushButton::clicked);
            button->setFocus();
            // The keypad's Enter arrives with the keypad modifier set, so the simulated key
            // carries it too.
            const auto modifier = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(button, Qt::Key(key), modifier);
            QCOMPARE(pressed.count(), 1);
        }
        // Enter in a field presses nothing.
        QSignalSpy checked(window.checkButton(), &QPushButton::clicked);
        window.answerField(1)->setFocus();
        QTest::keyClick(window.answerField(1), Qt::Key_Return);
        QCOMPARE(checked.count(), 0);
    }

    void scrollBarsAppearOnlyWhenTheWindowIsTooSmall()
    {
        SheetWindow window(designFor(9));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *scrollArea = window.findChild<QScrollArea *>();
        QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
        QVERIFY(!scrollArea->verticalScrollBar()->isVisible());

        window.resize(300, 200);
        // The new size takes effect through events, so the first check retries. Once one bar is
        // there the layout has been done, and the second can be checked at once.
        QTRY_VERIFY(scrollArea->horizontalScrollBar()->isVisible());
        QVERIFY(scrollArea->verticalScrollBar()->isVisible());
        const QPoint before = window.checkButton()->pos();
        // pos() is relative to the canvas, and the scroll area moves the canvas as a whole.
        // Shrinking the window therefore leaves the button at its designed place instead of
        // squeezing the sheet.
        QCOMPARE(before, QPoint(312, 336)); // controls keep their places on the canvas
    }
};

DIVISION_TABLE_TEST_MAIN(SheetLayoutTest)
#include "tst_sheet_layout.moc"
