// SPDX-License-Identifier: MIT
// The program's pictures, decoded once and fitted once.
//
// Each built-in picture is decoded the first time something asks for it and kept
// at full size for the rest of the run, so the success and consolation pictures
// are one copy for all eight sheets. Fitting a picture into a box of a given
// size is also done once and kept: boxes never change size, so a repaint is a
// plain copy of a ready pixmap.
#pragma once

#include "catalogue/sheet_catalogue.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace pictures {

inline const QString kSuccessPicture = QStringLiteral("success.jpg");
inline const QString kConsolationPicture = QStringLiteral("consolation.jpg");
// What the shared pictures show, for screen readers.
inline const QString kSuccessDescription =
    QStringLiteral("Ребёнок радостно смеётся, подняв руки, на фоне голубого сияния");
inline const QString kConsolationDescription =
    QStringLiteral("Грустный ребёнок сидит один на солнечном лугу среди цветов");

class PictureStore {
public:
    PictureStore() = default;
    PictureStore(const PictureStore &) = delete;
    PictureStore &operator=(const PictureStore &) = delete;

    // The store the program's windows share.
    static PictureStore &shared();

    // The decoded picture at full size; a null image if it is not built in or
    // could not be decoded (it is not tried again).
    const QImage &image(const QString &name);

    // The picture fitted to a box of `box` logical pixels, drawn for a screen
    // with `devicePixelRatio` device pixels to a logical one.
    QPixmap fitted(const QString &name, catalogue::Fit fit, QSize box, qreal devicePixelRatio);

    // Names of the pictures decoded so far, in decoding order.
    const QStringList &decoded() const { return decoded_; }

private:
    struct FitKey {
        QString name;
        catalogue::Fit fit;
        QSize box;
        qreal devicePixelRatio;
        friend bool operator==(const FitKey &, const FitKey &) = default;
        friend size_t qHash(const FitKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, int(key.fit), key.box.width(), key.box.height(),
                              key.devicePixelRatio);
        }
    };

    QHash<QString, QImage> images_;
    QHash<FitKey, QPixmap> fittedPixmaps_;
    QStringList decoded_;
};

// The picture fitted to a box of `box` device pixels: stretched on both axes, or
// (NaturalClipped) drawn at `scale` device pixels per image pixel from the
// top-left corner and cut at the box. Pixels the picture does not reach stay
// transparent.
QImage fitPicture(const QImage &picture, catalogue::Fit fit, QSize box, qreal scale);

} // namespace pictures
