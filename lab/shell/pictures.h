#pragma once
// The welcome and about pictures, built into the program.

#include <QPixmap>

namespace lab {

QPixmap WelcomePicture();  // 1024 × 768
QPixmap AboutPicture();    // 339 × 435

}  // namespace lab
