// SPDX-License-Identifier: MIT
// The program's eight sheets, from start-up to exit.
//
// `WindowSet` walks the catalogue in divisor order and builds one hidden
// `SheetWindow` per entry, `Form1` (divisor 2) first, which makes it the main
// window. It is the only owner of the sheets: they live until the program ends.
// Closing the main window ends the event loop at once; closing any other sheet
// only hides it.
#pragma once

#include "sheet/sheet_window.h"

#include <QObject>

#include <array>
#include <memory>

namespace app {

class WindowSet : public QObject {
    Q_OBJECT

public:
    // The sheets take their pictures from `pictures`, which must outlive them.
    explicit WindowSet(pictures::PictureStore &pictures = pictures::PictureStore::shared());
    ~WindowSet() override;

    // Shows the main sheet at its designed place; the others stay hidden.
    void start();

    sheet::SheetWindow *mainSheet() const { return sheets_.front().get(); }
    sheet::SheetWindow *sheetFor(int divisor) const;
    auto begin() const { return sheets_.begin(); }
    auto end() const { return sheets_.end(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNextHiddenSheet();

    std::array<std::unique_ptr<sheet::SheetWindow>, 8> sheets_;
};

} // namespace app
