// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_choice.h"

#include <QtGlobal>

namespace platform {

std::optional<QByteArray> QtPlatformChoice(const QByteArray& requested, const QByteArray& display,
                                           const QByteArray& waylandDisplay) {
  if (!requested.isEmpty() || display.isEmpty()) return std::nullopt;
  // Qt tries the plugins in turn: should the X server refuse the connection
  // on a Wayland desktop, the programs still come up, on Wayland.
  if (!waylandDisplay.isEmpty()) return QByteArray("xcb;wayland");
  return QByteArray("xcb");
}

void PreferTheXDisplay() {
  const std::optional<QByteArray> choice =
      QtPlatformChoice(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
  if (choice) qputenv("QT_QPA_PLATFORM", *choice);
}

}  // namespace platform
