// SPDX-License-Identifier: MIT
// What a screen reader gets through Qt's accessibility interface: a Russian
// name for every control a child uses, problems and scores in words,
// descriptions of the pictures, and the verdict announced at every check.
#include "sheet_rows.h"
#include "test_main.h"

#include "app/navigation.h"
#include "app/window_set.h"
#include "sheet/picture_box.h"
#include "sheet/sheet_label.h"
#include "sheet/sheet_window.h"
#include "sheet/spoken_words.h"
#include "sheet/verdict_announcer.h"
#include "typing.h"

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

// The elements under `parent` that a screen reader's review of the window can
// land on, with no name or with a bare sign for a name, each as its path of
// roles from the window. Hidden elements are out of the review's way, and the
// notification that carries a verdict on Linux is nameless on purpose (see
// verdict_announcer.cpp).
QStringList namelessElements(QAccessibleInterface *parent, const QString &path = QStringLiteral("window"))
{
    QStringList nameless;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString where = path + QStringLiteral("/%1 %2").arg(int(child->role()), 0, 16).arg(i);
        const QString name = child->text(QAccessible::Name).trimmed();
        if (child->role() != QAccessible::Notification
            && (name.isEmpty() || name == QLatin1String(":") || name == QLatin1String("=")))
            nameless << where + QStringLiteral(" \"%1\"").arg(name);
        nameless << namelessElements(child, where);
    }
    return nameless;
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
                            << QStringList{"12 разделить на 2", "4 разделить на 2", "10 разделить на 2",
                                           "18 разделить на 2", "14 разделить на 2", "8 разделить на 2",
                                           "16 разделить на 2", "6 разделить на 2"};
        QTest::newRow(":7") << 7
                            << QStringList{"49 разделить на 7", "14 разделить на 7", "35 разделить на 7",
                                           "21 разделить на 7", "63 разделить на 7", "56 разделить на 7",
                                           "28 разделить на 7", "42 разделить на 7"};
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
            QCOMPARE(answer->text(QAccessible::Description), QStringLiteral("Ответ, строка %1").arg(row));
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
        // The title is named by its words, however far the ticker has turned it.
        sheet.Timer1Timer();
        QCOMPARE(accessible(sheet.titleLabel())->text(QAccessible::Name), QStringLiteral("Таблица деления"));

        QAccessibleInterface *backdrop = accessible(sheet.backdrop());
        QCOMPARE(backdrop->role(), QAccessible::Graphic);
        QCOMPARE(backdrop->text(QAccessible::Name), QStringLiteral("Картинка"));
        QVERIFY(backdrop->text(QAccessible::Description).size() > 20);
        QVERIFY(accessible(sheet.successPicture())->text(QAccessible::Description).contains("голубого"));
        QVERIFY(accessible(sheet.consolationPicture())->text(QAccessible::Description).contains("Грустный"));
    }

    // A field is one line of plain text to a screen reader: one attribute run and
    // one line over its whole text, from any offset (Orca builds the line it
    // speaks from these), and every query returns, even from the end of the text.
    void aFieldIsOneLineOfText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << QString();
        QTest::newRow("one digit") << QStringLiteral("4");
        QTest::newRow("two digits") << QStringLiteral("10");
        QTest::newRow("words") << QStringLiteral("12 и 3. Ещё");
    }
    void aFieldIsOneLineOfText()
    {
        QFETCH(QString, content);
        SheetWindow sheet(designFor(2));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        QLineEdit *field = sheet.dividendField(3);
        field->setText(content);
        field->selectAll();
        QAccessibleTextInterface *text = accessible(field)->textInterface();
        QVERIFY(text);
        const int count = int(content.size());
        QCOMPARE(text->characterCount(), count);
        QCOMPARE(text->cursorPosition(), count);
        QCOMPARE(text->selectionCount(), count ? 1 : 0);

        for (int offset = 0; offset <= count; ++offset) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, count));
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), content);
            QCOMPARE(std::pair(start, end), std::pair(0, count));
        }
        const QAccessible::TextBoundaryType boundaries[] = {
            QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
        for (QAccessible::TextBoundaryType boundary : boundaries) {
            for (int offset = -2; offset <= count + 1; ++offset) {
                int start = 0;
                int end = 0;
                // Each returns (the toolkit's own search never did from the end).
                const QString at = text->textAtOffset(offset, boundary, &start, &end);
                QVERIFY(start < 0 || content.mid(start, end - start) == at);
                text->textBeforeOffset(offset, boundary, &start, &end);
                text->textAfterOffset(offset, boundary, &start, &end);
            }
        }
        int start = 0;
        int end = 0;
        if (count)
            QCOMPARE(text->textAtOffset(count, QAccessible::WordBoundary, &start, &end), content.split(' ').last());
    }

    void scoresAreSpokenWithTheirNoun_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("words");
        const std::pair<int, const char *> rows[] = {
            {1, "1 балл"},     {2, "2 балла"},    {3, "3 балла"},     {4, "4 балла"},     {5, "5 баллов"},
            {10, "10 баллов"}, {11, "11 баллов"}, {12, "12 баллов"},  {14, "14 баллов"},  {21, "21 балл"},
            {22, "22 балла"},  {25, "25 баллов"}, {111, "111 баллов"}, {112, "112 баллов"}, {0, "0 баллов"},
        };
        for (const auto &[score, words] : rows)
            QTest::addRow("%d", score) << score << QString::fromUtf8(words);
    }
    void scoresAreSpokenWithTheirNoun()
    {
        QFETCH(int, score);
        QFETCH(QString, words);
        QCOMPARE(sheet::scoreInWords(score), words);
    }

    // A screen reader's review of a sheet, element by element, meets nothing
    // unnamed: no container, empty verdict label or menu bar without a name,
    // and the signs between a row's fields read in words.
    void everyElementOnTheWayHasAName_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QList<int>>("clicks"); // 1: Проверить, 2: Очистить, in this order
        QTest::newRow(":2 as opened, with the menu") << 2 << QList<int>{};
        QTest::newRow(":2 after a check") << 2 << QList<int>{1};
        QTest::newRow(":2 checked and cleared") << 2 << QList<int>{1, 2};
        QTest::newRow(":6 after a check, with a scroll bar") << 6 << QList<int>{1};
    }
    void everyElementOnTheWayHasAName()
    {
        QFETCH(int, divisor);
        QFETCH(QList<int>, clicks);
        app::WindowSet windows;
        app::Navigator navigator(windows);
        SheetWindow &sheet = *windows.sheetFor(divisor);
        sheet.showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        for (int click : clicks)
            click == 1 ? sheet.Button1Click() : sheet.Button2Click();

        QAccessibleInterface *window = accessible(&sheet);
        QCOMPARE(window->text(QAccessible::Name), sheet::tableInWords(divisor));
        const QStringList nameless = namelessElements(window);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
        auto *division = sheet.canvas()->findChild<QWidget *>(QStringLiteral("Label2"));
        auto *equals = sheet.canvas()->findChild<QWidget *>(QStringLiteral("Label10"));
        QCOMPARE(accessible(division)->text(QAccessible::Name), QStringLiteral("разделить на"));
        QCOMPARE(accessible(equals)->text(QAccessible::Name), QStringLiteral("равно"));
        // A verdict label with words in it is there to be read, as what it shows.
        const bool verdictShown = clicks.endsWith(1);
        QCOMPARE(accessible(sheet.consolationLabel())->state().invisible, !verdictShown);
        if (verdictShown)
            QCOMPARE(accessible(sheet.consolationLabel())->text(QAccessible::Name),
                     QStringLiteral("Эх...Нужно подучить, не расстраивайся!"));
    }

    // Every check speaks its score and the message it has just shown, through a
    // channel of its own, while the focus stays where the child left it and the
    // labels keep exactly the texts on the screen.
    void everyCheckAnnouncesItsScoreAndVerdict_data()
    {
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("correctRows");
        QTest::addColumn<QString>("spoken");
        const QString consolation = QStringLiteral("Эх...Нужно подучить, не расстраивайся!");
        const QString success = QStringLiteral("Поздравляю! Отличный результат!");
        QTest::newRow(":2 none right") << 2 << 0 << "3 балла. " + consolation;
        QTest::newRow(":2 one right") << 2 << 1 << "4 балла. " + consolation;
        QTest::newRow(":5 seven right") << 5 << 7 << "10 баллов. " + consolation;
        QTest::newRow(":9 all right") << 9 << 8 << "11 баллов. " + success;
    }
    void everyCheckAnnouncesItsScoreAndVerdict()
    {
        QFETCH(int, divisor);
        QFETCH(int, correctRows);
        QFETCH(QString, spoken);
        SheetWindow sheet(designFor(divisor));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        for (int row = 1; row <= correctRows; ++row)
            typeText(sheet.answerField(row), QString::fromUtf16(sheet.design().rows[row - 1].answer.data(), 1));
        sheet.checkButton()->setFocus();
        QTest::keyClick(sheet.checkButton(), Qt::Key_Space);

        // The words are a label in the notification, which has no name of its own:
        // Orca speaks and shows in braille only labels whose words the name lacks.
        QAccessibleInterface *announcer = accessible(sheet.announcer());
        QCOMPARE(announcer->role(), QAccessible::Notification);
        QCOMPARE(announcer->text(QAccessible::Name), QString());
        QCOMPARE(announcer->childCount(), 1);
        QAccessibleInterface *words = announcer->child(0);
        QCOMPARE(words->role(), QAccessible::StaticText);
        QCOMPARE(words->text(QAccessible::Name), spoken);
        QVERIFY(!words->state().invisible);
        QCOMPARE(QApplication::focusWidget(), sheet.checkButton());
        const bool perfect = correctRows == 8;
        sheet::SheetLabel *shown = perfect ? sheet.successLabel() : sheet.consolationLabel();
        QCOMPARE(accessible(shown)->text(QAccessible::Name), spoken.mid(spoken.indexOf(". ") + 2));
        QVERIFY(!accessible(shown)->state().invisible);
        // The announcer takes no room and no clicks: nothing on the sheet shows it.
        QVERIFY(sheet.announcer()->size().isEmpty());
        QCOMPARE(sheet.announcer()->focusPolicy(), Qt::NoFocus);
    }

    // A notification coming into view is spoken: the announcer comes into view
    // with a check only, and goes with its window, so that opening a sheet again
    // speaks the sheet and not an earlier verdict.
    void theAnnouncerComesIntoViewOnlyWithACheck()
    {
        SheetWindow sheet(designFor(4));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(!sheet.announcer()->isVisible());
        sheet.Button1Click();
        QVERIFY(sheet.announcer()->isVisible());
        sheet.close();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(!sheet.announcer()->isVisible());
        QCOMPARE(sheet.consolationLabel()->text(), QStringLiteral("Эх...Нужно подучить, не расстраивайся!"));
        sheet.Button1Click();
        QVERIFY(sheet.announcer()->isVisible());
    }
};

DIVISION_TABLE_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
