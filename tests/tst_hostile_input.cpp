// SPDX-License-Identifier: MIT
// Whatever a child (or a cat on the keyboard) types or pastes: it is kept as
// typed, never counted unless it is exactly the expected digit, and checking,
// clearing and moving between sheets keep every sheet's state consistent.
#include "sheet_rows.h"
#include "test_main.h"
#include "typing.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

using sheet::SheetWindow;

namespace {

// Feeds sheets with unusual text and with long random sequences of actions, then checks that
// fields, score and verdict still agree. The first test puts one text into one field of row 1
// while rows 2 to 8 are correct, so a score other than 10 reveals a wrong count. The second keeps
// a small model of each sheet beside the real windows, updates both step by step and compares them
// at the end. Both take the right answers from the design through expectedAnswer().
QString expectedAnswer(SheetWindow &sheet, int row)
{
    const auto &answer = sheet.design().rows[row - 1].answer;
    return QStringView(answer.data(), qsizetype(answer.size())).toString();
}

// Tells whether a line edit is expected to keep the text unchanged. Control characters and a high
// surrogate without its low half make it false. An emoji stored as a proper pair passes, since its
// high half is followed by a low one.
bool isPlainText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control)
            return false;
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return false;
    }
    return true;
}

// True if part can be made from whole by dropping characters without reordering the rest. Each
// search starts after the previous match, so a character of whole is used once. For the control
// character sample, 6x passes with matches at 0 and 4, while x6 would fail. An empty part passes.
bool isSubsequence(const QString &part, const QString &whole)
{
    qsizetype at = 0;
    for (const QChar c : part) {
        at = whole.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Travels through the test data as an int column and is cast back in the test.
enum class Field { Answer, Score, Dividend, Divisor };

// The sheet has one score field, so row is ignored for Score. For the other fields it counts from
// 1.
QLineEdit *fieldOf(SheetWindow &sheet, Field field, int row)
{
    switch (field) {
    case Field::Answer: return sheet.answerField(row);
    case Field::Score: return sheet.scoreField();
    case Field::Dividend: return sheet.dividendField(row);
    case Field::Divisor: return sheet.divisorField(row);
    }
    // Reached only with a value outside the enum, since every enumerator returns above.
    return nullptr;
}

} // namespace


class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void anythingTypedOrPastedIsKeptAndNeverCountedWrongly_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste"); // by the clipboard, or key by key

        // None of these texts equals the single digit expected in row 1, which is 6 on the divisor
        // 2 sheet and 7 on the divisor 7 sheet. A text added here must keep to that, or the fixed
        // score of 10 no longer holds.
        const QList<QPair<const char *, QString>> texts{
            {"million characters", QString(1'000'000, QLatin1Char('6'))},
            {"emoji", QStringLiteral("😀6🐻")},
            {"combining marks", QStringLiteral("6\u0301\u0308")},
            {"right-to-left", QStringLiteral("\u202E6\u05D0\u0627")},
            {"zero-width spaces", QStringLiteral("\u200B6\u200B")},
            {"control characters", QStringLiteral("6\u0007\u001B\u0000x")},
            {"fullwidth digits", QStringLiteral("６４")},
            {"spaces around", QStringLiteral("  6  ")},
            {"cyrillic", QStringLiteral("шесть")},
            {"lone surrogate", QString(QChar(0xD83D))},
        };
        const QList<QPair<const char *, Field>> fields{
            {"answer", Field::Answer}, {"score", Field::Score},
            {"dividend", Field::Dividend}, {"divisor", Field::Divisor}};
        // Two sheets, four fields and ten texts make 80 rows, and the keyed Cyrillic case below
        // adds one more.
        for (int divisor : {2, 7}) {
            for (const auto &[fieldName, field] : fields) {
                for (const auto &[textName, text] : texts) {
                    // Only the text of a million characters passes this limit. It goes in by the
                    // clipboard, as one event per character would take far too long.
                    const bool longText = text.size() > 1000;
                    QTest::addRow(":%d %s, %s", divisor, fieldName, textName)
                        << divisor << int(field) << text << longText;
                }
            }
        }
        QTest::addRow(":5 answer, keyed cyrillic") << 5 << int(Field::Answer) << QStringLiteral("дваЁ") << false;
    }
    void anythingTypedOrPastedIsKeptAndNeverCountedWrongly()
    {
        QFETCH(int, divisor);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, paste);
        SheetWindow sheet(designFor(divisor));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));

        // Every other row correct, so the score shows whether row 1 counted.
        for (int row = 2; row <= 8; ++row)
            sheet.answerField(row)->setText(expectedAnswer(sheet, row));
        QLineEdit *target = fieldOf(sheet, Field(field), 1);
        target->setFocus();
        target->selectAll();
        // Remembered because a field may refuse the input completely and keep its old content,
        // which the test accepts for text that is not plain.
        const QString before = target->text();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(target, text);
        }
        // Later comparisons use what the field really holds, which may be less than what was
        // typed.
        const QString kept = target->text();
        if (isPlainText(text))
            QCOMPARE(kept, text); // exactly as typed: no length limit, no filtering
        else
            QVERIFY(kept == before || isSubsequence(kept, text)); // input the field refuses is dropped

        QTest::mouseClick(sheet.checkButton(), Qt::LeftButton); // how fast: bench_handlers
        // Rows 2-8 are right; row 1 is wrong or empty, whatever was typed anywhere.
        QCOMPARE(sheet.scoreField()->text(), QStringLiteral("10"));
        QVERIFY(sheet.consolationPicture()->isVisible());
        QVERIFY(!sheet.successPicture()->isVisible());

        QTest::mouseClick(sheet.clearButton(), Qt::LeftButton);
        QVERIFY(sheet.answerField(1)->text().isEmpty());
        if (Field(field) == Field::Dividend || Field(field) == Field::Divisor)
            QCOMPARE(target->text(), kept); // clearing leaves the problem fields alone
    }

    // Thousands of presses and sheet changes in a random order: every sheet shows
    // exactly what its own last actions imply.
    void rapidInteractionKeepsEverySheetConsistent()
    {
        app::WindowSet windows;
        app::Navigator navigator(windows);
        windows.start();
        QVERIFY(QTest::qWaitForWindowExposed(windows.mainSheet()));

        // What a sheet should show according to the actions done on it so far. The defaults
        // describe a sheet that is new or has just been cleared.
        struct Expected {
            int correct = 0;
            QString score;
            bool success = false, consolation = false;
        };
        QHash<int, Expected> expected;
        // A fixed seed makes each run perform the same steps, so a failure can be repeated.
        QRandomGenerator random(20261214);
        for (int step = 0; step < 3000; ++step) {
            // bounded(8) gives 0 to 7, so the divisor lies between 2 and 9.
            const int divisor = 2 + int(random.bounded(8));
            SheetWindow &sheet = *windows.sheetFor(divisor);
            // The first access creates a default entry. The reference stays valid during the step
            // because nothing else is inserted into the hash before it ends.
            Expected &state = expected[divisor];
            switch (random.bounded(5)) {
            case 0:
                navigator.showSheet(divisor);
                break;
            case 1: { // type a right or wrong answer into a random row
                const int row = 1 + int(random.bounded(8));
                const bool right = random.bounded(2) == 0;
                // Must be read before the new text is set. The count then changes by the
                // difference: wrong to right adds 1, right to wrong subtracts 1, and no change in
                // correctness adds 0.
                const bool wasRight = sheet.answerField(row)->text() == expectedAnswer(sheet, row);
                // 0 is a safe wrong answer, since the catalogue's answers run from 2 to 9.
                sheet.answerField(row)->setText(right ? expectedAnswer(sheet, row) : QStringLiteral("0"));
                state.correct += int(right) - int(wasRight);
                break;
            }
            case 2:
            case 3:
                sheet.checkButton()->click();
                // The score is fixed at the moment of the check, and answers typed afterwards do
                // not alter it. The verdict flags are only ever set here, so both can be true
                // until a clear.
                state.score = QString::number(3 + state.correct);
                (state.correct == 8 ? state.success : state.consolation) = true;
                break;
            case 4:
                sheet.clearButton()->click();
                // The count of correct rows returns to 0 as well, because clearing empties the
                // answer fields.
                state = Expected{};
                break;
            }
            // Pending events are handled only now and then, so many actions pile up between
            // repaints.
            if (step % 500 == 0)
                QCoreApplication::processEvents();
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SheetWindow &sheet = *windows.sheetFor(it.key());
            const Expected &state = it.value();
            // A sheet may never have been shown, and then isVisible() would be false for all its
            // parts. Asking for visibility relative to the canvas gives the picture's own state.
            QCOMPARE(sheet.successPicture()->isVisibleTo(sheet.canvas()), state.success);
            QCOMPARE(sheet.consolationPicture()->isVisibleTo(sheet.canvas()), state.consolation);
            // Trimmed, because a cleared label holds a space and an unused one is empty.
            QCOMPARE(sheet.successLabel()->text().trimmed().isEmpty(), !state.success);
            QCOMPARE(sheet.consolationLabel()->text().trimmed().isEmpty(), !state.consolation);
            QCOMPARE(sheet.scoreField()->text(), state.score); // the last check's, or empty after a clear
            // Recounts the correct rows from the fields themselves, so the running count is
            // checked too and not just the score derived from it.
            int correct = 0;
            for (int row = 1; row <= 8; ++row)
                correct += sheet.answerField(row)->text() == expectedAnswer(sheet, row);
            QCOMPARE(correct, state.correct);
        }
    }
};

DIVISION_TABLE_TEST_MAIN(HostileInputTest)
#include "tst_hostile_input.moc"
