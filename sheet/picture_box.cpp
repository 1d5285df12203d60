// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include "catalogue/pictures/picture_store.h"

#include <QPainter>

namespace sheet {

PictureBox::PictureBox(pictures::PictureStore &store, const QString &picture, catalogue::Fit fit,
                       QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , picture_(picture)
    , fit_(fit)
{
    // The box draws nothing where it has no picture: what lies below shows through.
    setAttribute(Qt::WA_NoSystemBackground);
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
