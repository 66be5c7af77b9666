// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up measurement: when KVARTO_EXIT_AFTER_FIRST_PAINT is set in the
// environment, the program prints one line on stdout at the first paint of
// `window` (or of any widget in it) and quits. The start-up benchmark times
// the whole process up to that line; without the variable nothing happens.

class QWidget;

namespace platform {

void WatchFirstPaint(QWidget* window);

}  // namespace platform
