// SPDX-License-Identifier: MIT
// Checking a sheet (score and verdict) and clearing it, driven by typing into the
// answer fields and clicking the buttons as a child would.
#include "sheet_rows.h"
#include "test_main.h"
#include "typing.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using sheet::SheetWindow;

namespace {

// Opens real sheet windows, types answers, presses the check and clear buttons and compares the
// score field, labels and pictures with what should follow. Most tests get their window from
// openSheet(), fill it through typeInto() or fillCorrectly(), press check() and read the outcome
// from the score field and verdictOf(). The score is 3 plus one for each correct row, so it runs
// from 3 to 11. Verdicts stay on the sheet until clear() is pressed, so the order of checks and
// clears decides what is shown. The two strings are the exact messages expected in the labels.
const QString kSuccess = QStringLiteral("Поздравляю! Отличный результат!");
const QString kConsolation = QStringLiteral("Эх...Нужно подучить, не расстраивайся!");

// Rows count from 1 as in the window's own accessors, while the design's array counts from 0,
// hence row - 1. A row outside 1 to 8 would read past the rows.
QString answerFor(const SheetWindow &window, int row)
{
    const auto &answer = window.design().rows[row - 1].answer;
    return QStringView(answer.data(), qsizetype(answer.size())).toString();
}

// Replaces the whole content of a field through key events, so the field's own input handling
// takes part. Selecting everything first makes the first key overwrite the old text. An empty text
// has no key to do that, so Delete removes the selection instead.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeText(field, text);
}

void fillCorrectly(SheetWindow &window, QList<int> rows)
{
    for (int row : rows)
        typeInto(window.answerField(row), answerFor(window, row));
}

void check(SheetWindow &window)
{
    QTest::mouseClick(window.checkButton(), Qt::LeftButton);
}

void clear(SheetWindow &window)
{
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
}

// A copy of the four verdict parts taken at one moment. It does not follow the window, so it must
// be taken again after another check or clear.
struct Verdict {
    QString successText;
    QString consolationText;
    bool successPicture;
    bool consolationPicture;
};

// isVisible() is true only while the window itself is shown, so this needs a sheet that has been
// opened on screen.
Verdict verdictOf(SheetWindow &window)
{
    return {window.successLabel()->text(), window.consolationLabel()->text(),
            window.successPicture()->isVisible(), window.consolationPicture()->isVisible()};
}

} // namespace

class CheckingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SheetWindow> window;

    // Builds a fresh sheet, keeps it in the window member and returns a reference to it. The
    // reference is good until the next openSheet() or cleanup(). Activation is awaited because key
    // events and focus checks need an active window.
    SheetWindow &openSheet(int divisor)
    {
        window = std::make_unique<SheetWindow>(designFor(divisor));
        window->show();
        // QVERIFY leaves its function with a plain return, which a function returning a reference
        // cannot do, so a failure here ends the program through qFatal.
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("sheet did not become active");
        return *window;
    }

private slots:
    // Qt Test calls this slot after each test function and each data row, also after a failed one,
    // so no sheet carries over into the next case.
    void cleanup() { window.reset(); }

    void scoreIsThreePlusOnePerCorrectRow_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("correct");
        // Three sheets with 0 to 8 correct rows give 27 cases, including both ends: nothing right
        // and everything right.
        for (int divisor : {2, 3, 9})
            for (int correct = 0; correct <= 8; ++correct)
                QTest::addRow(":%d, %d correct", divisor, correct) << divisor << correct;
    }
    void scoreIsThreePlusOnePerCorrectRow()
    {
        QFETCH(int, divisor);
        QFETCH(int, correct);
        SheetWindow &sheet = openSheet(divisor);
        // Spread the correct rows from the bottom up, so not only row 1 counts.
        QList<int> rows;
        // With correct = 3 this picks rows 8, 7 and 6. With 0 the list stays empty and the sheet
        // is checked untouched.
        for (int row = 8; row > 8 - correct; --row)
            rows << row;
        fillCorrectly(sheet, rows);
        check(sheet);

        const Verdict verdict = verdictOf(sheet);
        QCOMPARE(sheet.scoreField()->text(), QString::number(3 + correct));
        // Only a full 8 earns the success message and picture; 7 correct rows still give the
        // consolation. Each branch also checks that the other verdict stayed away, which holds
        // because the sheet is new and has been checked once.
        if (correct == 8) {
            QCOMPARE(verdict.successText, kSuccess);
            QVERIFY(verdict.successPicture);
            QVERIFY(verdict.consolationText.isEmpty());
            QVERIFY(!verdict.consolationPicture);
        } else {
            QCOMPARE(verdict.consolationText, kConsolation);
            QVERIFY(verdict.consolationPicture);
            QVERIFY(verdict.successText.isEmpty());
            QVERIFY(!verdict.successPicture);
        }
    }

    void theRepeatedRowOfTheDivisorThreeSheetCountsTwice_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("score");
        // Rows 1 and 6 of this sheet are both 12 : 3 = 4. Either alone gives 3 + 1 = 4 and both
        // give 5, so equal problems must be scored by row and not merged.
        QTest::newRow("row 1 only") << QList<int>{1} << "4";
        QTest::newRow("row 6 only") << QList<int>{6} << "4";
        QTest::newRow("both") << QList<int>{1, 6} << "5";
    }
    void theRepeatedRowOfTheDivisorThreeSheetCountsTwice()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, score);
        SheetWindow &sheet = openSheet(3);
        for (int row : rows)
            typeInto(sheet.answerField(row), QStringLiteral("4"));
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), score);
    }

    void onlyTheExactDigitCounts_data()
    {
        QTest::addColumn<QString>("typed");
        // The expected answer is 6. These texts contain a 6, look like one or could be converted
        // to one, so a check that trims, normalises or parses numbers would accept some of them.
        // The last one, 8, is the right answer to row 7 but not to row 1.
        QTest::newRow("leading zero") << "06";
        QTest::newRow("leading space") << " 6";
        QTest::newRow("trailing space") << "6 ";
        QTest::newRow("trailing point") << "6.";
        QTest::newRow("plus sign") << "+6";
        QTest::newRow("fullwidth digit") << QStringLiteral("６");
        QTest::newRow("arabic-indic digit") << QStringLiteral("٦");
        QTest::newRow("zero-width space") << QStringLiteral("6\u200B");
        QTest::newRow("combining mark") << QStringLiteral("6\u0301");
        QTest::newRow("emoji") << QStringLiteral("6😀");
        QTest::newRow("keycap six") << QStringLiteral("6\uFE0F\u20E3");
        QTest::newRow("roman numeral") << "VI";
        QTest::newRow("another digit") << "8";
    }
    void onlyTheExactDigitCounts()
    {
        QFETCH(QString, typed);
        SheetWindow &sheet = openSheet(2); // row 1: 12 : 2 = 6
        // Seven correct rows make 3 + 7 = 10. Had row 1 counted too, the score would be 11 and the
        // verdict a success.
        fillCorrectly(sheet, {2, 3, 4, 5, 6, 7, 8});
        typeInto(sheet.answerField(1), typed);
        // Makes sure the field kept the odd text unchanged, so that the check below judges that
        // text and not a filtered one.
        QCOMPARE(sheet.answerField(1)->text(), typed);
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("10"));
        QCOMPARE(verdictOf(sheet).consolationText, kConsolation);
    }

    void verdictsAccumulateUntilCleared_data()
    {
        QTest::addColumn<bool>("perfectFirst");
        QTest::newRow("wrong, then perfect") << false;
        QTest::newRow("perfect, then wrong") << true;
    }
    void verdictsAccumulateUntilCleared()
    {
        QFETCH(bool, perfectFirst);
        SheetWindow &sheet = openSheet(5);
        fillCorrectly(sheet, {1, 2, 3, 4, 5, 6, 7, 8});
        // Row 4 is the only difference between the two checks. Left empty it gives 10, filled in
        // it gives 11, and the flag decides which of the two comes first.
        if (!perfectFirst)
            typeInto(sheet.answerField(4), QString());
        check(sheet);
        if (perfectFirst)
            typeInto(sheet.answerField(4), QString());
        else
            fillCorrectly(sheet, {4});
        check(sheet);

        // The score field shows only the latest check, while the labels and pictures below keep
        // the results of both.
        QCOMPARE(sheet.scoreField()->text(), perfectFirst ? QStringLiteral("10") : QStringLiteral("11"));
        const Verdict verdict = verdictOf(sheet);
        QCOMPARE(verdict.successText, kSuccess);
        QCOMPARE(verdict.consolationText, kConsolation);
        QVERIFY(verdict.successPicture && verdict.consolationPicture);

        // On this sheet the success label starts at the consolation picture's corner:
        // the picture covers the message where they overlap.
        QWidget *canvas = sheet.canvas();
        // geometry() is given in the parent's coordinates, and childAt() on the canvas uses the
        // same ones, so the point needs no conversion. childAt() returns the topmost visible child
        // there, which makes this a test of stacking order.
        const QPoint inside = sheet.successLabel()->geometry().center();
        QVERIFY(sheet.consolationPicture()->geometry().contains(inside));
        QCOMPARE(canvas->childAt(inside), sheet.consolationPicture());
    }

    void aTypedScoreIsOverwritten()
    {
        SheetWindow &sheet = openSheet(7);
        // No answer is filled in, so the check must replace the typed 11 with 3 and must not take
        // it for a perfect result.
        typeInto(sheet.scoreField(), QStringLiteral("11"));
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("3"));
        QCOMPARE(verdictOf(sheet).consolationText, kConsolation);
        QVERIFY(!sheet.successPicture()->isVisible());
    }

    void checkingTwiceChangesNothingVisible()
    {
        SheetWindow &sheet = openSheet(8);
        fillCorrectly(sheet, {1, 3, 5});
        check(sheet);
        // Taken after the first check, so whatever that check changed is in both images and only
        // an effect of the second could differ.
        const QImage once = sheet.grab().toImage();
        check(sheet);
        QCOMPARE(sheet.grab().toImage(), once);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("6"));
    }

    void dividendsAreNeverRead()
    {
        SheetWindow &sheet = openSheet(2);
        // The row now reads 14 : 7, whose answer would be 2. Typing 6 still scores 3 + 1 = 4,
        // because answers are compared with the design and not with the problem fields.
        typeInto(sheet.dividendField(1), QStringLiteral("14"));
        typeInto(sheet.divisorField(1), QStringLiteral("7"));
        typeInto(sheet.answerField(1), QStringLiteral("6")); // still the answer to 12 : 2
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("4"));
        QCOMPARE(sheet.dividendField(1)->text(), QStringLiteral("14"));
    }

    void clearingWithdrawsTheVerdict_data()
    {
        QTest::addColumn<QList<int>>("checks"); // correct rows at each check before clearing
        QTest::newRow("after success") << QList<int>{8};
        QTest::newRow("after failure") << QList<int>{3};
        QTest::newRow("after both") << QList<int>{3, 8};
    }
    void clearingWithdrawsTheVerdict()
    {
        QFETCH(QList<int>, checks);
        SheetWindow &sheet = openSheet(6);
        // An edit made before any check, so that the end of the test can show that clearing leaves
        // problem fields alone.
        typeInto(sheet.dividendField(2), QStringLiteral("99"));
        for (int correct : checks) {
            // Empties the answers by typing, not with the clear button, which would withdraw the
            // verdict of the previous round. In the case {3, 8} both verdicts must still be there
            // when clear() is pressed.
            clearAnswers(sheet);
            QList<int> rows;
            for (int row = 1; row <= correct; ++row)
                rows << row;
            fillCorrectly(sheet, rows);
            check(sheet);
        }
        clear(sheet);

        for (int row = 1; row <= 8; ++row)
            QVERIFY(sheet.answerField(row)->text().isEmpty());
        QVERIFY(sheet.scoreField()->text().isEmpty());
        // Clearing sets the labels to a single space, whereas a label that has not been used yet
        // is empty. Tests that look at a cleared label must compare with the space or trim it.
        QCOMPARE(sheet.successLabel()->text(), QStringLiteral(" "));
        QCOMPARE(sheet.consolationLabel()->text(), QStringLiteral(" "));
        QVERIFY(!sheet.successPicture()->isVisible());
        QVERIFY(!sheet.consolationPicture()->isVisible());
        QCOMPARE(sheet.dividendField(2)->text(), QStringLiteral("99")); // the child's edit stays
        QCOMPARE(sheet.divisorField(2)->text(), QStringLiteral("6"));
        QCOMPARE(QApplication::focusWidget(), sheet.clearButton()); // focus stays on the button

        check(sheet); // and the sheet works as new
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("3"));
        QCOMPARE(verdictOf(sheet).consolationText, kConsolation);
        QVERIFY(sheet.consolationPicture()->isVisible());
    }

    void clearingACleanSheetChangesNothingVisible()
    {
        SheetWindow &sheet = openSheet(4);
        // Focus moves to the button before the first picture is taken. Otherwise the change of
        // focus would itself make the two images differ.
        sheet.clearButton()->setFocus();
        const QImage before = sheet.grab().toImage();
        QTest::keyClick(sheet.clearButton(), Qt::Key_Space);
        QCOMPARE(sheet.grab().toImage(), before);
        // Shows that the key press did reach the handler: the untouched label was empty before,
        // and the space looks the same on screen.
        QCOMPARE(sheet.successLabel()->text(), QStringLiteral(" "));
    }

    // The story of a first exercise on the main sheet, from start-up on.
    void aTypicalExercise()
    {
        app::WindowSet windows;
        // The navigator is given the window set, so it is declared after it and destroyed before
        // it.
        app::Navigator navigator(windows);
        windows.start();
        SheetWindow &sheet = *windows.mainSheet();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));

        QCOMPARE(QApplication::focusWidget(), sheet.dividendField(1));
        typeInto(sheet.answerField(1), QStringLiteral("6"));
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("4"));
        QCOMPARE(sheet.consolationLabel()->text(), kConsolation);
        QVERIFY(sheet.consolationPicture()->isVisible());
        QVERIFY(!sheet.successPicture()->isVisible());

        // Answers for rows 2 to 8, hence the index row - 2. Row 1 keeps the 6 typed before, which
        // makes the second check perfect: 3 + 8 = 11.
        const QStringList rest{"2", "5", "9", "7", "4", "8", "3"};
        for (int row = 2; row <= 8; ++row)
            typeInto(sheet.answerField(row), rest[row - 2]);
        check(sheet);
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("11"));
        QCOMPARE(sheet.successLabel()->text(), kSuccess);
        QVERIFY(sheet.successPicture()->isVisible());
        QCOMPARE(sheet.consolationLabel()->text(), kConsolation); // the first try's verdict stays
        QVERIFY(sheet.consolationPicture()->isVisible());

        clear(sheet);
        QVERIFY(!sheet.successPicture()->isVisible() && !sheet.consolationPicture()->isVisible());
        QVERIFY(sheet.scoreField()->text().isEmpty());
    }

private:
    // Touches the answer fields only; score, labels and pictures stay as the last check left them.
    static void clearAnswers(SheetWindow &sheet)
    {
        for (int row = 1; row <= 8; ++row)
            typeInto(sheet.answerField(row), QString());
    }
};

DIVISION_TABLE_TEST_MAIN(CheckingTest)
#include "tst_checking.moc"
