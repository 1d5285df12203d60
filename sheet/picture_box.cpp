// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include "catalogue/pictures/picture_store.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace sheet {

namespace {

// Screen readers meet a picture box as a picture, with its name and description.
QAccessibleInterface *accessiblePicture(const QString &className, QObject *object)
{
    if (className == QLatin1String("sheet::PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

PictureBox::PictureBox(pictures::PictureStore &store, const QString &picture, catalogue::Fit fit,
                       QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , picture_(picture)
    , fit_(fit)
{
    // The box draws nothing where it has no picture: what lies below shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    static const bool accessibleAsPicture = (QAccessible::installFactory(accessiblePicture), true);
    Q_UNUSED(accessibleAsPicture);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fit for the device actually painted on (a screen of any density, or an image).
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != fittedRatio_) {
        fitted_ = store_.fitted(picture_, fit_, size(), ratio);
        fittedRatio_ = ratio;
    }
    if (!fitted_.isNull())
        painter.drawPixmap(0, 0, fitted_);
}

} // namespace sheet
