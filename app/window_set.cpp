// SPDX-License-Identifier: MIT
#include "window_set.h"

#include <QCoreApplication>

namespace app {

WindowSet::WindowSet(pictures::PictureStore &pictures)
{
    for (std::size_t k = 0; k < sheets_.size(); ++k)
        sheets_[k] = std::make_unique<sheet::SheetWindow>(catalogue::SheetCatalogue[k], pictures);

    // No question, nothing to save: the main window's closing ends the run,
    // whatever other sheets are open.
    connect(mainSheet(), &sheet::SheetWindow::closed, this, [] { QCoreApplication::exit(0); });
}

WindowSet::~WindowSet() = default;

void WindowSet::start()
{
    mainSheet()->showInFront();
}

sheet::SheetWindow *WindowSet::sheetFor(int divisor) const
{
    return sheets_.at(std::size_t(divisor - 2)).get();
}

} // namespace app
