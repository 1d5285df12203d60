// SPDX-License-Identifier: MIT
// One exercise sheet of the division table.
//
// A `SheetWindow` builds itself from one `SheetSpec` of the catalogue: a
// scrolling title, eight rows "dividend : divisor = answer", a check button that
// scores the answers and reveals a verdict (a message and a picture), a clear
// button that starts the sheet over, and on every sheet but the main one a back
// button. All eight sheets are instances of this class; they differ only in the
// data they were built from. Handlers touch nothing but their own sheet: the back
// button and the main window's closing are passed on as signals for the
// application shell to act on.
#pragma once

#include "catalogue/pictures/picture_store.h"
#include "catalogue/sheet_catalogue.h"

#include <QMainWindow>

#include <array>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace sheet {

class PictureBox;
class SheetCanvas;
class SheetLabel;
class VerdictAnnouncer;

class SheetWindow : public QMainWindow {
    Q_OBJECT

public:
    // When the controls below the title are made: at once, or (for a sheet that
    // starts hidden) when the sheet is first shown or asked for a control, or
    // ensureBuilt() is called. The window, its title and its ticking timer are
    // always made at once.
    enum class Build { Now, Deferred };

    // Pictures come from `pictures`, which must outlive the window.
    SheetWindow(const catalogue::SheetSpec &design, pictures::PictureStore &pictures, Build when = Build::Now,
                QWidget *parent = nullptr);
    explicit SheetWindow(const catalogue::SheetSpec &design, QWidget *parent = nullptr)
        : SheetWindow(design, pictures::PictureStore::shared(), Build::Now, parent)
    {
    }

    void ensureBuilt();
    bool isBuilt() const { return built_; }
    void setVisible(bool visible) override;

    const catalogue::SheetSpec &design() const { return design_; }

    // Makes the sheet visible, un-minimised and in front of the program's other windows.
    void showInFront();

    // The controls by role, row 1 … 8 where a row is asked for.
    QLineEdit *dividendField(int row) { return built().dividends_.at(row - 1); }
    QLineEdit *divisorField(int row) { return built().divisors_.at(row - 1); }
    QLineEdit *answerField(int row) { return built().answers_.at(row - 1); }
    QLineEdit *scoreField() { return built().score_; }
    QPushButton *checkButton() { return built().check_; }
    QPushButton *clearButton() { return built().clear_; }
    QPushButton *backButton() { return built().back_; } // null on the main sheet
    SheetLabel *successLabel() { return built().successMessage_; }
    SheetLabel *consolationLabel() { return built().consolationMessage_; }
    VerdictAnnouncer *announcer() { return built().announcer_; }
    PictureBox *backdrop() { return built().backdrop_; }
    PictureBox *successPicture() { return built().successPicture_; }
    PictureBox *consolationPicture() { return built().consolationPicture_; }
    SheetLabel *titleLabel() const { return title_; }
    QTimer *titleTimer() const { return timer_; }
    QWidget *canvas(); // with every control on it

    // The control standing at one stop of the catalogue's tab order.
    QWidget *control(catalogue::TabStop stop);

public slots:
    void Button1Click(); // check the answers and give the verdict
    void Button2Click(); // clear answers, score and verdict
    void Button3Click(); // back to the main sheet
    void Timer1Timer();  // move the title on by one character

signals:
    void mainSheetRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SheetWindow &built()
    {
        ensureBuilt();
        return *this;
    }
    void nameContainers();
    void buildTitle();
    void buildRows();
    void buildLowerArea();
    void buildPictures();
    void applyTabOrder();
    void placeWindow();

    const catalogue::SheetSpec &design_;
    pictures::PictureStore &pictures_;
    QScrollArea *scrollArea_ = nullptr;
    SheetCanvas *canvas_ = nullptr;
    SheetLabel *title_ = nullptr;
    std::array<QLineEdit *, catalogue::kRowCount> dividends_{};
    std::array<QLineEdit *, catalogue::kRowCount> divisors_{};
    std::array<QLineEdit *, catalogue::kRowCount> answers_{};
    std::array<SheetLabel *, catalogue::kRowCount> divisionSigns_{};
    std::array<SheetLabel *, catalogue::kRowCount> equalsSigns_{};
    QLineEdit *score_ = nullptr;
    QPushButton *check_ = nullptr;
    QPushButton *clear_ = nullptr;
    QPushButton *back_ = nullptr;
    SheetLabel *successMessage_ = nullptr;
    SheetLabel *consolationMessage_ = nullptr;
    VerdictAnnouncer *announcer_ = nullptr;
    PictureBox *backdrop_ = nullptr;
    PictureBox *successPicture_ = nullptr;
    PictureBox *consolationPicture_ = nullptr;
    QTimer *timer_ = nullptr;
    bool built_ = false;
};

} // namespace sheet
