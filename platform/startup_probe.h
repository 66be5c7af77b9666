#pragma once
// Start-up measurement: when KVARTO_EXIT_AFTER_FIRST_PAINT is set in the
// environment, the program prints the milliseconds from process start to the
// first paint of `window` on stdout and quits. The start-up benchmark relies
// on it; without the variable nothing happens.

class QWidget;

namespace platform {

void WatchFirstPaint(QWidget* window);

}  // namespace platform
