// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of Qt's window-system plugins the programs run on. The window search
// behind the lab program's exit guard, the warning-beep switch and the window
// hints speak X11; on a Wayland desktop Qt 6 would pick its Wayland plugin,
// where none of them exist, so both programs go to the X display whenever
// there is one (XWayland included).
//
// Without an X display Qt keeps its own choice: on a Wayland desktop without
// XWayland the programs run on Wayland, where the exit guard sees no KvartoTests
// window (Esc and "Выход" end the lab program even while a test is open), the
// beep switch changes nothing and the compositor places the windows itself.

#include <QByteArray>

#include <optional>

namespace platform {

// The QT_QPA_PLATFORM to set, from the environment's QT_QPA_PLATFORM, DISPLAY
// and WAYLAND_DISPLAY; nothing to leave the environment as it is. An explicit
// choice (offscreen for tests, say) is always kept.
std::optional<QByteArray> QtPlatformChoice(const QByteArray& requested, const QByteArray& display,
                                           const QByteArray& waylandDisplay);

// Applies that choice to this process (and so to the programs it starts).
// Call before the QApplication is created.
void PreferTheXDisplay();

}  // namespace platform
