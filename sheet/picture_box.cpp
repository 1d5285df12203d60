// SPDX-License-Identifier: MIT
#include "picture_box.h"

namespace sheet {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

} // namespace sheet
