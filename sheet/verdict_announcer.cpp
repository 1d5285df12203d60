// SPDX-License-Identifier: MIT
#include "verdict_announcer.h"

#include "quiet_accessibility.h"
#include "system_announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace sheet {

namespace {

// Qt's Linux bridge drops alerts, and a label's name change is ignored by Orca,
// so up to Qt 6.7 the message is carried by an object in the notification
// role: when such an object reports being shown, Orca speaks the labels in it
// and puts them on the braille display. The notification itself has no name:
// Orca leaves out of both any label whose words its name already holds.
class AccessibleAnnouncer : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(VerdictAnnouncer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }
};

QAccessibleInterface *announcerFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(VerdictAnnouncer::staticMetaObject.className()))
        return new AccessibleAnnouncer(static_cast<VerdictAnnouncer *>(object));
    return nullptr;
}

} // namespace

VerdictAnnouncer::VerdictAnnouncer(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(announcerFactory), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("VerdictAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0); // nothing to see: the message is only heard, or read in braille
    words_ = new QLabel(this);
    words_->setObjectName(QStringLiteral("VerdictWords"));
    // A notification that comes into view is spoken, so the announcer stays out
    // of view until a check, and leaves it with its window: opening a sheet
    // speaks the sheet, not an empty or earlier verdict.
    hide();
    parent->window()->installEventFilter(this);
}

bool VerdictAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == window()) {
        const QuietAccessibility quiet;
        hide();
    }
    return QWidget::eventFilter(watched, event);
}

void VerdictAnnouncer::announce(const QString &message)
{
    message_ = message;
    words_->setText(message);
    // Where the system speaks it, the announcer stays out of view: an element
    // in the notification role would only be a nameless stop on the way.
    if (announceThroughSystem(window(), message))
        return;
    {
        const QuietAccessibility quiet; // what follows is the one event sent
        show();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 passes announcements on to the screen reader as they are.
    QAccessibleAnnouncementEvent announcement(this, message);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace sheet
