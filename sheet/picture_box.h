// SPDX-License-Identifier: MIT
// A box on a sheet that shows one built-in picture, fitted to the box.
//
// The picture is fetched from the store the first time the box is painted, so a
// box that is never shown never has its picture decoded; after that a repaint
// only copies the box's ready pixmap.
#pragma once

#include "catalogue/sheet_catalogue.h"

#include <QPixmap>
#include <QWidget>

namespace pictures {
class PictureStore;
}

namespace sheet {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    PictureBox(pictures::PictureStore &store, const QString &picture, catalogue::Fit fit, QWidget *parent);

    const QString &pictureName() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    pictures::PictureStore &store_;
    QString picture_;
    catalogue::Fit fit_;
    QPixmap fitted_;
    qreal fittedRatio_ = 0; // the screen ratio fitted_ was made for; 0 before the first paint
};

} // namespace sheet
