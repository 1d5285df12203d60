// SPDX-License-Identifier: MIT
#include "picture_store.h"

#include "jpeg_decoder.h"

#include <QFile>
#include <QPainter>

namespace pictures {

// Serves pictures through two caches. A fitted pixmap is looked up by name, fit, box and screen
// ratio; on a miss it is made from the full-size image, which is itself decoded on first request.
// Failures are cached too, as null images and null pixmaps.
PictureStore &PictureStore::shared()
{
    static PictureStore store;
    return store;
}

const QImage &PictureStore::image(const QString &name)
{
    auto found = images_.constFind(name);
    if (found != images_.constEnd())
        return *found;

    QImage decodedImage;
    QFile resource(QStringLiteral(":/pictures/") + name);
    if (resource.open(QIODevice::ReadOnly)) {
        // Built-in resources are uncompressed, so this maps them without a copy.
        const uchar *bytes = resource.map(0, resource.size());
        decodedImage = bytes ? decodeJpeg(QByteArrayView(bytes, resource.size()))
                             : decodeJpeg(resource.readAll());
    }
    decoded_ << name;
    // The reference points into the hash, so a later insert may move it; a caller that keeps the
    // picture should copy the QImage.
    return *images_.insert(name, decodedImage);
}

QPixmap PictureStore::fitted(const QString &name, catalogue::Fit fit, QSize box, qreal devicePixelRatio)
{
    const FitKey key{name, fit, box, devicePixelRatio};
    auto found = fittedPixmaps_.constFind(key);
    if (found != fittedPixmaps_.constEnd())
        return *found;

    const QImage &picture = image(name);
    QPixmap pixmap;
    if (!picture.isNull()) {
        // Rounded to whole device pixels: a 241 × 193 box at ratio 1.5 gives 361.5 × 289.5, so 362
        // × 290.
        const QSize devicePixels = (QSizeF(box) * devicePixelRatio).toSize();
        pixmap = QPixmap::fromImage(fitPicture(picture, fit, devicePixels, devicePixelRatio));
        pixmap.setDevicePixelRatio(devicePixelRatio);
    }
    return *fittedPixmaps_.insert(key, pixmap);
}

QImage fitPicture(const QImage &picture, catalogue::Fit fit, QSize box, qreal scale)
{
    if (fit == catalogue::Fit::Stretch)
        return picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // A picture that covers the box at scale 1 needs only a crop; otherwise a transparent canvas
    // supplies the pixels it does not reach.
    if (scale == 1.0 && picture.width() >= box.width() && picture.height() >= box.height())
        return picture.copy(QRect(QPoint(0, 0), box));
    QImage clipped(box, QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::transparent);
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.size()) * scale), picture);
    return clipped;
}

} // namespace pictures
