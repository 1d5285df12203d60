// SPDX-License-Identifier: MIT
#include "navigation.h"

#include "main_menu_bar.h"
#include "sheet/spoken_words.h"
#include "spoken_menu_entry.h"
#include "window_set.h"

namespace app {

namespace {

// One row of the menu. The divisor only chooses the spoken words, while the handler decides which
// sheet opens, so the two must agree within a row.
struct MenuEntry {
    const char *name;
    const char16_t *caption;
    int divisor; // of the sheet the entry opens; 0 for "Выход"
    void (Navigator::*handler)();
};

// Left to right; no submenus, no shortcuts, no access keys.
constexpr MenuEntry kMainMenu[] = {
    {"N21", u": на 2", 2, &Navigator::N21Click}, {"N31", u": на 3", 3, &Navigator::N31Click},
    {"N41", u": на 4", 4, &Navigator::N41Click}, {"N51", u": на 5", 5, &Navigator::N51Click},
    {"N61", u": на 6", 6, &Navigator::N61Click}, {"N71", u": на 7", 7, &Navigator::N71Click},
    {"N81", u": на 8", 8, &Navigator::N81Click}, {"N91", u": на 9", 9, &Navigator::N91Click},
    {"N1", u"Выход", 0, &Navigator::N1Click},
};

} // namespace

// Holds only a reference, so the WindowSet must outlive the navigator; main() declares it first,
// which destroys it last.
Navigator::Navigator(WindowSet &windows)
    : windows_(windows)
{
    auto *menuBar = new MainMenuBar;
    windows_.mainSheet()->setMenuBar(menuBar);
    buildMainMenu(menuBar);
    // The back buttons share the slot of the ": на 2" entry, because the sheet for divisor 2 is
    // the main sheet.
    for (const auto &sheet : windows_)
        connect(sheet.get(), &sheet::SheetWindow::mainSheetRequested, this, &Navigator::N21Click);
}

void Navigator::buildMainMenu(QMenuBar *menuBar)
{
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    menuBar->setAccessibleName(QStringLiteral("Меню")); // a screen reader's review names every element
    for (const MenuEntry &entry : kMainMenu) {
        // A divisor of 0 counts as false below, so "Выход" is spoken as its caption and never
        // reaches tableInWords().
        const QString caption = QString::fromUtf16(entry.caption);
        // Heard as the table it opens ("Деление на 3"), not as ": на 3".
        auto *action = new SpokenMenuEntry(caption, entry.divisor ? sheet::tableInWords(entry.divisor) : caption,
                                           menuBar);
        menuBar->addAction(action);
        action->setObjectName(QLatin1String(entry.name));
        connect(action, &QAction::triggered, this, entry.handler);
    }
}

// The divisor must have a sheet, since the result of sheetFor() is used at once; the slots below
// pass 2 to 9.
void Navigator::showSheet(int divisor)
{
    windows_.sheetFor(divisor)->showInFront();
}

void Navigator::N21Click() { showSheet(2); }
void Navigator::N31Click() { showSheet(3); }
void Navigator::N41Click() { showSheet(4); }
void Navigator::N51Click() { showSheet(5); }
void Navigator::N61Click() { showSheet(6); }
void Navigator::N71Click() { showSheet(7); }
void Navigator::N81Click() { showSheet(8); }
void Navigator::N91Click() { showSheet(9); }

// Closes the main sheet instead of ending the program here, so the menu entry and the window's
// close button lead to the same ending.
void Navigator::N1Click()
{
    windows_.mainSheet()->close();
}

} // namespace app
