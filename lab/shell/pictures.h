#pragma once
// The welcome and about pictures, built into the program.

#include <QPixmap>

namespace lab {

// Starts decoding the welcome picture on a thread of its own, so that it is
// ready by the time the welcome screen needs it: the decoding is most of the
// welcome screen's making, and the rest of the start-up can go on meanwhile.
// The next WelcomePicture() takes the result.
void PrepareWelcomePicture();

QPixmap WelcomePicture();  // 1024 × 768
QPixmap AboutPicture();    // 339 × 435

}  // namespace lab
