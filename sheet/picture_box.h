// SPDX-License-Identifier: MIT
// A box on a sheet that shows one picture, fitted to the box.
#pragma once

#include <QWidget>

namespace sheet {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent);
};

} // namespace sheet
