// SPDX-License-Identifier: MIT
#include "window_set.h"

#include "desktop_identity.h"
#include "program_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QTimer>

namespace app {

WindowSet::WindowSet(pictures::PictureStore &pictures)
{
    // Every sheet exists, its title ticking, from now on; the controls of the
    // hidden ones are made once the main sheet is on the screen (or when one is
    // shown first), so the child waits only for what the main sheet needs.
    applyDesktopIdentity();
    using Build = sheet::SheetWindow::Build;
    for (std::size_t k = 0; k < sheets_.size(); ++k)
        sheets_[k] = std::make_unique<sheet::SheetWindow>(catalogue::SheetCatalogue[k], pictures,
                                                          k == 0 ? Build::Now : Build::Deferred);
    qApp->installEventFilter(this);

    // No question, nothing to save: the main window's closing ends the run,
    // whatever other sheets are open.
    connect(mainSheet(), &sheet::SheetWindow::closed, this, &endProgram);
}

WindowSet::~WindowSet() = default;

void WindowSet::start()
{
    mainSheet()->showInFront();
}

bool WindowSet::eventFilter(QObject *watched, QEvent *event)
{
    // Watches, until it happens, for the first paint of anything in the main sheet.
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == mainSheet()) {
        qApp->removeEventFilter(this);
        // Queued: runs once the whole first frame has been painted and handed over.
        QTimer::singleShot(0, this, &WindowSet::buildNextHiddenSheet);
    }
    return QObject::eventFilter(watched, event);
}

void WindowSet::buildNextHiddenSheet()
{
    for (const auto &sheet : sheets_) {
        if (!sheet->isBuilt()) {
            sheet->ensureBuilt();
            // One sheet per turn of the event loop, so a click is never kept waiting long.
            QTimer::singleShot(0, this, &WindowSet::buildNextHiddenSheet);
            return;
        }
    }
}

sheet::SheetWindow *WindowSet::sheetFor(int divisor) const
{
    return sheets_.at(std::size_t(divisor - 2)).get();
}

} // namespace app
