// SPDX-License-Identifier: MIT
#include "sheet_window.h"

#include "catalogue/pictures/picture_store.h"
#include "outer_frame.h"
#include "picture_box.h"
#include "quiet_accessibility.h"
#include "sheet_button.h"
#include "sheet_canvas.h"
#include "sheet_field.h"
#include "sheet_fonts.h"
#include "sheet_label.h"
#include "spoken_words.h"
#include "title_ticker.h"
#include "verdict_announcer.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace sheet {

using catalogue::Stop;

namespace {

QString text(std::u16string_view view)
{
    return QStringView(view.data(), qsizetype(view.size())).toString();
}

QColor rgb(catalogue::Rgb value)
{
    return QColor::fromRgb(QRgb(value));
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

const QString kPerfectScore = QStringLiteral("11");
const QString kSuccessMessage = QStringLiteral("Поздравляю! Отличный результат!");
const QString kConsolationMessage = QStringLiteral("Эх...Нужно подучить, не расстраивайся!");

QString numberedName(const char *kind, int number)
{
    return QLatin1String(kind) + QString::number(number);
}

} // namespace

SheetWindow::SheetWindow(const catalogue::SheetSpec &design, pictures::PictureStore &pictures, Build when,
                         QWidget *parent)
    : QMainWindow(parent)
    , design_(design)
    , pictures_(pictures)
{
    const QuietAccessibility quiet; // the window is hidden until shown
    setObjectName(text(design.windowName));
    setWindowTitle(text(design.windowName));
    setAccessibleName(tableInWords(design.divisor)); // heard in place of the caption

    canvas_ = new SheetCanvas;
    QPalette palette = canvas_->palette();
    palette.setColor(QPalette::Window, rgb(design.background));
    canvas_->setPalette(palette);
    canvas_->setFont(makeFont(kDefaultFont));

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(canvas_);
    setCentralWidget(scrollArea_);
    nameContainers();

    buildTitle();
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &SheetWindow::Timer1Timer);
    timer_->start();
    placeWindow();

    if (when == Build::Now)
        ensureBuilt();
}

void SheetWindow::ensureBuilt()
{
    if (built_)
        return;
    built_ = true;
    const QuietAccessibility quiet; // a hidden sheet tells a screen reader nothing
    buildRows();
    buildLowerArea();
    buildPictures();
    applyTabOrder();
    // The first time the sheet becomes active the row-1 dividend field has the focus;
    // afterwards Qt hands focus back to whichever control had it last.
    dividends_[0]->setFocus();
}

QWidget *SheetWindow::canvas()
{
    ensureBuilt();
    return canvas_;
}

void SheetWindow::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QMainWindow::setVisible(visible);
}

void SheetWindow::nameContainers()
{
    // A screen reader's review of the window passes through the containers
    // between it and the controls: the client area, what shows through it and
    // the sheet itself each go by the sheet's name, the scroll bars (there when
    // the window is smaller than the sheet) by what they do.
    for (QWidget *container : {static_cast<QWidget *>(scrollArea_), scrollArea_->viewport(),
                               static_cast<QWidget *>(canvas_)})
        container->setAccessibleName(accessibleName());
    const std::pair<QScrollBar *, QString> scrollBars[] = {
        {scrollArea_->horizontalScrollBar(), QStringLiteral("Прокрутка влево и вправо")},
        {scrollArea_->verticalScrollBar(), QStringLiteral("Прокрутка вверх и вниз")},
    };
    for (const auto &[scrollBar, name] : scrollBars) {
        scrollBar->setAccessibleName(name);
        scrollBar->parentWidget()->setAccessibleName(name);
    }
}

void SheetWindow::buildTitle()
{
    title_ = new SheetLabel(text(design_.title), canvas_);
    title_->setObjectName(QStringLiteral("Label1"));
    // Read as the words, not as the ticker's current rotation; a fixed name also
    // keeps each tick from sending a name change to the screen reader.
    title_->setAccessibleName(text(design_.title).trimmed());
    title_->setFont(makeFont(design_.titleFont == catalogue::TitleFont::Palatino21 ? kPalatinoTitleFont
                                                                                : kTimesTitleFont));
    setTextColour(title_, QPalette::WindowText, Qt::red);
    title_->adjustSize();
    title_->move(design_.titlePos.left, design_.titlePos.top);
}

void SheetWindow::buildRows()
{
    const QString divisorText = QString::number(design_.divisor);
    auto makeField = [this](const QString &initial, catalogue::Column column, int top, int number) {
        auto *field = new SheetField(initial, canvas_);
        field->setObjectName(numberedName("Edit", number));
        field->setGeometry(column.left, top, column.width, catalogue::kFieldHeight);
        return field;
    };
    auto makeSign = [this](const QString &sign, const QString &spoken, const FontStyle &font,
                           const QColor &colour, int left, int top, int number) {
        auto *label = new SheetLabel(sign, canvas_);
        label->setObjectName(numberedName("Label", number));
        label->setAccessibleName(spoken); // a bare ":" is read as "двоеточие"
        label->setFont(makeFont(font));
        setTextColour(label, QPalette::WindowText, colour);
        label->adjustSize();
        label->move(left, top);
        return label;
    };

    for (int i = 0; i < catalogue::kRowCount; ++i) {
        const int top = design_.rowTop(i + 1);
        const QString dividend = text(design_.rows[i].dividend);
        dividends_[i] = makeField(dividend, design_.dividendColumn, top, 1 + i);
        divisors_[i] = makeField(divisorText, design_.divisorColumn, top, 9 + i);
        answers_[i] = makeField(QString(), design_.answerColumn, top, 17 + i);
        // A screen reader names each field by its part in the row; the answer field
        // by the whole problem in words, so the child hears what to work out.
        dividends_[i]->setAccessibleName(QStringLiteral("Делимое, строка %1").arg(i + 1));
        divisors_[i]->setAccessibleName(QStringLiteral("Делитель, строка %1").arg(i + 1));
        answers_[i]->setAccessibleName(problemInWords(dividend, divisorText));
        answers_[i]->setAccessibleDescription(QStringLiteral("Ответ, строка %1").arg(i + 1));
        divisionSigns_[i] = makeSign(QStringLiteral(":"), divisionSignInWords(), kDivisionSignFont, Qt::black,
                                     design_.divisionSignLeft, top, 2 + i);
        equalsSigns_[i] = makeSign(QStringLiteral("="), equalsSignInWords(), kEqualsSignFont,
                                   QColor(0x00, 0x00, 0x80), design_.equalsSignLeft, top, 10 + i);
    }
}

void SheetWindow::buildLowerArea()
{
    score_ = new SheetField(QString(), canvas_);
    score_->setObjectName(QStringLiteral("Edit25"));
    score_->setGeometry(design_.scoreField.left, design_.scoreField.top, design_.scoreFieldWidth,
                        catalogue::kFieldHeight);
    score_->setAccessibleName(QStringLiteral("Баллы"));
    score_->setAccessibleDescription(QStringLiteral("3 балла и ещё по одному за каждый верный ответ"));

    auto makeButton = [this](const QString &caption, const char *name, catalogue::Point at, int width) {
        auto *button = new SheetButton(caption, canvas_);
        button->setObjectName(QLatin1String(name));
        button->setFont(makeFont(kButtonFont));
        button->setGeometry(at.left, at.top, width, catalogue::kButtonHeight);
        return button;
    };
    check_ = makeButton(QStringLiteral("Проверить"), "Button1", design_.checkButton, design_.checkButtonWidth);
    if (design_.checkCaption)
        setTextColour(check_, QPalette::ButtonText, rgb(*design_.checkCaption));
    clear_ = makeButton(QStringLiteral("Очистить"), "Button2", design_.clearButton,
                        catalogue::kClearButtonWidth);
    if (design_.backButton)
        back_ = makeButton(QStringLiteral("Назад"), "Button3", *design_.backButton,
                           catalogue::kBackButtonWidth);
    check_->setAccessibleDescription(QStringLiteral("Проверить ответы"));
    clear_->setAccessibleDescription(QStringLiteral("Стереть ответы и начать заново"));
    if (back_)
        back_->setAccessibleDescription(QStringLiteral("Вернуться к главному листу"));

    connect(check_, &QPushButton::clicked, this, &SheetWindow::Button1Click);
    connect(clear_, &QPushButton::clicked, this, &SheetWindow::Button2Click);
    if (back_)
        connect(back_, &QPushButton::clicked, this, &SheetWindow::Button3Click);

    auto makeMessage = [this](const char *name, catalogue::Point at) {
        auto *label = new SheetLabel(QString(), canvas_);
        label->setObjectName(QLatin1String(name));
        label->setFont(makeFont(kMessageFont));
        setTextColour(label, QPalette::WindowText, Qt::red);
        label->adjustSize();
        label->move(at.left, at.top);
        return label;
    };
    successMessage_ = makeMessage("Label18", design_.successLabel);
    consolationMessage_ = makeMessage("Label19", design_.consolationLabel);
    announcer_ = new VerdictAnnouncer(canvas_);
}

void SheetWindow::buildPictures()
{
    auto makeBox = [this](const char *name, QRect box, const QString &picture, catalogue::Fit fit,
                          const QString &description) {
        auto *pictureBox = new PictureBox(pictures_, picture, fit, canvas_);
        pictureBox->setObjectName(QLatin1String(name));
        pictureBox->setGeometry(box);
        pictureBox->setAccessibleName(QStringLiteral("Картинка"));
        pictureBox->setAccessibleDescription(description);
        return pictureBox;
    };
    const catalogue::Rect &b = design_.backdrop;
    backdrop_ = makeBox("Image1", QRect(b.left, b.top, b.width, b.height), text(design_.backdropPicture),
                        design_.backdropFit, text(design_.backdropDescription));
    successPicture_ = makeBox("Image2",
                              QRect(design_.successPicture.left, design_.successPicture.top,
                                    catalogue::kSuccessPictureWidth, catalogue::kSuccessPictureHeight),
                              pictures::kSuccessPicture, catalogue::Fit::Stretch, pictures::kSuccessDescription);
    consolationPicture_ = makeBox("Image3",
                                  QRect(design_.consolationPicture.left, design_.consolationPicture.top,
                                        catalogue::kConsolationPictureWidth,
                                        catalogue::kConsolationPictureHeight),
                                  pictures::kConsolationPicture, catalogue::Fit::Stretch,
                                  pictures::kConsolationDescription);
    successPicture_->hide();
    consolationPicture_->hide();

    // Bottom to top: title, messages, backdrop, ":" signs, "=" signs, success picture,
    // consolation picture; every field and button lies above them all.
    QList<QWidget *> stacking{title_, successMessage_, consolationMessage_, backdrop_};
    stacking.append(QList<QWidget *>(divisionSigns_.begin(), divisionSigns_.end()));
    stacking.append(QList<QWidget *>(equalsSigns_.begin(), equalsSigns_.end()));
    stacking << successPicture_ << consolationPicture_;
    for (QWidget *widget : std::as_const(stacking))
        widget->raise();
    const QObjectList controls = canvas_->children(); // a copy: raising reorders the original
    for (QObject *child : controls)
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QPushButton *>(child))
            static_cast<QWidget *>(child)->raise();
}

QWidget *SheetWindow::control(catalogue::TabStop stop)
{
    switch (stop.control) {
    case Stop::Dividend: return dividendField(stop.row);
    case Stop::Divisor: return divisorField(stop.row);
    case Stop::Answer: return answerField(stop.row);
    case Stop::Score: return score_;
    case Stop::Check: return check_;
    case Stop::Clear: return clear_;
    case Stop::Back: return back_;
    }
    return nullptr;
}

void SheetWindow::applyTabOrder()
{
    QWidget *previous = nullptr;
    for (const catalogue::TabStop &stop : design_.tabOrder) {
        QWidget *next = control(stop);
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void SheetWindow::placeWindow()
{
    const catalogue::Rect &f = design_.frame;
    new OuterFrameKeeper(this, QRect(f.left, f.top, f.width, f.height));
}

void SheetWindow::showInFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // Not show(): where the platform opens windows full-screen or maximized by
    // default (Qt for WebAssembly), a sheet would lose its designed place and size.
    setVisible(true);
    raise();
    activateWindow();
}

void SheetWindow::Button1Click()
{
    // Only the exact digit counts: no trimming, no case folding, no reading as a number.
    int score = 3;
    for (int i = 0; i < catalogue::kRowCount; ++i)
        if (answers_[i]->text() == text(design_.rows[i].answer))
            ++score;
    score_->setText(QString::number(score));

    // The verdict only ever adds: a message or picture from an earlier check stays
    // until the sheet is cleared.
    const bool perfect = score_->text() == kPerfectScore;
    const QString &message = perfect ? kSuccessMessage : kConsolationMessage;
    (perfect ? successMessage_ : consolationMessage_)->setTextAndFit(message);
    (perfect ? successPicture_ : consolationPicture_)->show();
    announcer_->announce(verdictInWords(score, message));
}

void SheetWindow::Button2Click()
{
    for (QLineEdit *answer : answers_)
        answer->clear();
    score_->clear();
    successPicture_->hide();
    consolationPicture_->hide();
    // Each message label is left holding a single space, which shows as nothing.
    successMessage_->setTextAndFit(QStringLiteral(" "));
    consolationMessage_->setTextAndFit(QStringLiteral(" "));
}

void SheetWindow::Button3Click()
{
    emit mainSheetRequested();
}

void SheetWindow::Timer1Timer()
{
    title_->setTextAndFit(rotatedByOneCharacter(title_->text()));
}

void SheetWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides a sheet, with everything on it kept; the application
    // shell decides whether the closing of this particular sheet ends the program.
    QMainWindow::closeEvent(event);
    emit closed();
}

} // namespace sheet
