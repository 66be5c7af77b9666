// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The welcome and about pictures, built into the program.

#include <QPixmap>

namespace lab {

// Starts decoding both pictures on threads of their own, so that they are
// ready by the time the welcome screen and the about window are made: the
// decoding is most of their making, and the rest of the start-up goes on
// meanwhile. The next WelcomePicture() and AboutPicture() take the results.
void PreparePictures();

QPixmap WelcomePicture();  // 1024 × 768
QPixmap AboutPicture();    // 339 × 435

}  // namespace lab
