// SPDX-License-Identifier: MIT
// The catalogue against values written out here by hand from the design tables,
// so that a slip in the table is caught rather than copied.
#include "test_main.h"

#include "catalogue/sheet_catalogue.h"

#include <QtTest>

using namespace catalogue;

namespace {

// Compares the constants of SheetCatalogue with values written out by hand. The tests read the
// table directly, open no window and change nothing, so they can run in any order. Most of them
// turn a UTF-16 view into a QString through text() before comparing, and reach a sheet by index,
// where the index is the divisor minus 2. One test checks that indexing itself, and the last one
// checks the parser that turns a tab order string into stops.
QString text(std::u16string_view view)
{
    return QStringView(view.data(), qsizetype(view.size())).toString();
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void sheetsRunInDivisorOrder()
    {
        QCOMPARE(SheetCatalogue.size(), std::size_t(8));
        for (int k = 0; k < 8; ++k) {
            // Index and divisor differ by 2, and the window names count from 1: index 3 is the
            // divisor 5 sheet and is named Form4. The other tests index the array on this
            // assumption.
            QCOMPARE(SheetCatalogue[k].divisor, k + 2);
            QCOMPARE(text(SheetCatalogue[k].windowName), QStringLiteral("Form%1").arg(k + 1));
        }
        QVERIFY(!SheetCatalogue[0].backButton);
        for (int k = 1; k < 8; ++k)
            QVERIFY(SheetCatalogue[k].backButton);
    }

    void everyAnswerTimesTheDivisorIsTheDividend()
    {
        for (const SheetSpec &design : SheetCatalogue)
            for (const ProblemRow &row : design.rows) {
                bool ok = false;
                // toInt reports through ok whether the whole text was a number, so a stray letter
                // fails here instead of passing as 0.
                const int answer = text(row.answer).toInt(&ok);
                // The end-to-end test types only the first character of an answer, so an answer of
                // two digits would break it as well.
                QVERIFY(ok && row.answer.size() == 1);
                QCOMPARE(answer * design.divisor, text(row.dividend).toInt());
            }
    }

    void problems_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QString>("dividends");
        QTest::addColumn<QString>("answers");
        // Both strings list rows 1 to 8 in order, and the pairs line up: 12 : 2 = 6, then 4 : 2 =
        // 2.
        QTest::newRow(":2") << 2 << "12 4 10 18 14 8 16 6" << "6 2 5 9 7 4 8 3";
        QTest::newRow(":3") << 3 << "12 27 15 24 9 12 21 18" << "4 9 5 8 3 4 7 6";
        QTest::newRow(":4") << 4 << "24 12 16 36 20 32 8 28" << "6 3 4 9 5 8 2 7";
        QTest::newRow(":5") << 5 << "20 45 35 15 40 25 10 30" << "4 9 7 3 8 5 2 6";
        QTest::newRow(":6") << 6 << "30 12 42 54 24 36 18 48" << "5 2 7 9 4 6 3 8";
        QTest::newRow(":7") << 7 << "49 14 35 21 63 56 28 42" << "7 2 5 3 9 8 4 6";
        QTest::newRow(":8") << 8 << "40 16 72 64 24 32 56 48" << "5 2 9 8 3 4 7 6";
        QTest::newRow(":9") << 9 << "81 45 27 54 63 72 36 18" << "9 5 3 6 7 8 4 2";
    }

    void problems()
    {
        QFETCH(int, divisor);
        QFETCH(QString, dividends);
        QFETCH(QString, answers);
        const SheetSpec &design = SheetCatalogue[divisor - 2];
        QStringList shownDividends, expectedAnswers;
        for (const ProblemRow &row : design.rows) {
            shownDividends << text(row.dividend);
            expectedAnswers << text(row.answer);
        }
        // Comparing the joined text checks the values, their order and the number of rows at once.
        QCOMPARE(shownDividends.join(' '), dividends);
        QCOMPARE(expectedAnswers.join(' '), answers);
    }

    void titlesKeepTheirTrailingSpaces()
    {
        const QString words = QStringLiteral("Таблица деления");
        // The title is 15 characters of words and 37 spaces, 52 in all. The spaces are part of the
        // value, so trimming the table would fail here.
        QCOMPARE(text(SheetCatalogue[0].title), words + QString(37, QLatin1Char(' ')));
        QCOMPARE(text(SheetCatalogue[3].title), words + QLatin1Char(' '));
        for (int k : {1, 2, 4, 5, 6, 7})
            QCOMPARE(text(SheetCatalogue[k].title), words);
    }

    void spotValues()
    {
        const SheetSpec &two = SheetCatalogue[0];
        QCOMPARE(two.frame.left, 258);
        QCOMPARE(two.frame.top, 149);
        QCOMPARE(two.frame.width, 870);
        QCOMPARE(two.frame.height, 550);
        QCOMPARE(two.background, Rgb(0xFFFF00));
        QCOMPARE(two.checkCaption.value(), Rgb(0x0000FF));
        QCOMPARE(two.answerColumn.left, 312);
        QCOMPARE(two.checkButtonWidth, 107);

        QCOMPARE(two.titleFont, TitleFont::Palatino21);
        for (int k = 1; k < 8; ++k)
            QCOMPARE(SheetCatalogue[k].titleFont, TitleFont::TimesRoman24);

        const SheetSpec &five = SheetCatalogue[3];
        QCOMPARE(five.scoreFieldWidth, 41);
        // Label and picture share a top left corner on this sheet. The overlap check in
        // verdictsAccumulateUntilCleared depends on it.
        QCOMPARE(five.successLabel.left, five.consolationPicture.left);
        QCOMPARE(five.successLabel.top, five.consolationPicture.top);
        // rowTop counts rows from 1, so row 8 lies seven steps of 32 below the first: 56 + 224 =
        // 280.
        QCOMPARE(five.rowTop(8), 56 + 7 * 32);

        const SheetSpec &six = SheetCatalogue[4];
        QCOMPARE(six.checkCaption.value(), Rgb(0xFF0000));
        QCOMPARE(six.background, Rgb(0x00FF00));

        const SheetSpec &seven = SheetCatalogue[5];
        QCOMPARE(seven.background, Rgb(0x008080));
        QCOMPARE(seven.backdrop.height, 305);

        const SheetSpec &eight = SheetCatalogue[6];
        QCOMPARE(eight.backdropFit, Fit::NaturalClipped);
        QCOMPARE(eight.backdrop.width, 497);
        QCOMPARE(eight.backdrop.height, 321);

        const SheetSpec &nine = SheetCatalogue[7];
        QCOMPARE(nine.frame.width, 929);
        QCOMPARE(nine.checkButtonWidth, 113);
        QCOMPARE(nine.consolationLabel.top, 472);
        // This sheet has no check caption colour at all, unlike the sheets above whose value is
        // read.
        QVERIFY(!nine.checkCaption);
        for (const SheetSpec &design : SheetCatalogue)
            if (design.divisor != 8)
                QCOMPARE(design.backdropFit, Fit::Stretch);
    }

    void tabOrderParsesRangesAndSingles()
    {
        // Being constexpr, the string is parsed while compiling, so a parser that stops being
        // usable in constant expressions breaks the build. The range D1-D3 expands to three stops,
        // and S and C, which belong to no row, get row 0.
        constexpr TabOrder order = parseTabOrder("D1-D3 A2 S C");
        const QList<TabStop> stops(order.begin(), order.end());
        const QList<TabStop> expected{{Stop::Dividend, 1}, {Stop::Dividend, 2}, {Stop::Dividend, 3},
                                      {Stop::Answer, 2},   {Stop::Score, 0},    {Stop::Check, 0}};
        QCOMPARE(stops, expected);
    }
};

DIVISION_TABLE_TEST_APPLESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
