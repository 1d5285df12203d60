// SPDX-License-Identifier: MIT
#include "spoken_menu_entry.h"

#include <QAccessible>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace app {

namespace {

// A menu-bar item as Qt presents one (role, state, place, "press"), named by
// its spoken name rather than by its caption.
class AccessibleMenuEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit AccessibleMenuEntry(SpokenMenuEntry *entry)
        : entry_(entry)
    {
    }

    // Holds only while the entry exists and still sits in a menu bar: the QPointer turns null once
    // the entry is destroyed, and bar() finds nothing once it is taken out.
    bool isValid() const override { return entry_ && bar(); }
    QObject *object() const override { return entry_; }
    QWindow *window() const override { return bar() ? bar()->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(bar()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? entry_->spokenName() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QMenuBar *menuBar = bar();
        state.invisible = !menuBar->isVisible() || !entry_->isVisible();
        state.focusable = true;
        // An action is no widget and cannot hold the keyboard focus, so the bar's active item
        // stands for it.
        state.focused = menuBar->activeAction() == entry_;
        state.hotTracked = menuBar->style()->styleHint(QStyle::SH_Menu_MouseTracking);
        state.disabled = !entry_->isEnabled();
        return state;
    }

    QRect rect() const override
    {
        QMenuBar *menuBar = bar();
        // actionGeometry() counts from the bar's corner, while accessibility wants screen
        // positions: an item at x 40 in a bar whose corner is at screen x 258 is reported at x
        // 298.
        return menuBar->actionGeometry(entry_).translated(menuBar->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, at another address than
        // `this`, and a void pointer cannot be adjusted afterwards.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && entry_->isEnabled())
            entry_->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Searched afresh on each call, so the answer follows the entry when it is added to a bar or
    // removed. The first menu bar among its owners wins; null means no bar or no entry.
    QMenuBar *bar() const
    {
        if (!entry_)
            return nullptr;
        const QList<QObject *> owners = entry_->associatedObjects();
        for (QObject *owner : owners)
            if (auto *menuBar = qobject_cast<QMenuBar *>(owner))
                return menuBar;
        return nullptr;
    }

    QPointer<SpokenMenuEntry> entry_;
};

QAccessibleInterface *menuEntryFactory(const QString &className, QObject *object)
{
    // The class name includes the namespace, and the match is what permits the static_cast. Null
    // leaves other objects to Qt's remaining factories. Qt's accessibility cache owns the
    // interface returned here.
    if (className == QLatin1String(SpokenMenuEntry::staticMetaObject.className()))
        return new AccessibleMenuEntry(static_cast<SpokenMenuEntry *>(object));
    return nullptr;
}

} // namespace

SpokenMenuEntry::SpokenMenuEntry(const QString &caption, const QString &spokenName, QObject *parent)
    : QAction(caption, parent)
    , spokenName_(spokenName)
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first entry and not again for later ones. installFactory() returns nothing; the comma
    // supplies the value.
    static const bool factoryInstalled = (QAccessible::installFactory(menuEntryFactory), true);
    Q_UNUSED(factoryInstalled);
}

} // namespace app
