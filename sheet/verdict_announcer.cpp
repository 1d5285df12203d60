// SPDX-License-Identifier: MIT
#include "verdict_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace sheet {

namespace {

// Qt's Linux bridge drops alerts, and a label's name change is ignored by Orca,
// so up to Qt 6.7 the message is carried by an object in the notification
// role: Orca speaks such an object's name when it reports being shown.
class AccessibleAnnouncer : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(VerdictAnnouncer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const VerdictAnnouncer *>(object())->message();
        return QAccessibleWidget::text(kind);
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
    resize(0, 0); // nothing to see: the message is only heard
}

void VerdictAnnouncer::announce(const QString &message)
{
    message_ = message;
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
