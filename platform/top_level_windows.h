// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Is a top-level window with a given caption open on the desktop, in any
// process? The lab program refuses to exit while the test program's window is.

#include <QString>

#include <functional>

namespace platform {

// True if a top-level window whose caption equals `caption` exactly exists,
// shown or hidden. On X11 this asks the display about every process's
// windows: the root window's children, the window manager's client list
// (_NET_CLIENT_LIST) and, for a manager that frames windows without keeping
// such a list, the client one level inside each frame; a caption is either
// name, _NET_WM_NAME or WM_NAME. Elsewhere (offscreen, Wayland, where no
// process may look at another's windows) only this process's own top-level
// windows and widgets are seen; these count everywhere, even a widget never
// shown. An empty caption finds nothing.
// Goes through the replaceable finder below.
bool TopLevelWindowExists(const QString& caption);

// Replace the finder (tests); an empty function restores the real one.
// Returns the finder it replaced.
using TopLevelWindowFinder = std::function<bool(const QString& caption)>;
TopLevelWindowFinder SetTopLevelWindowFinder(TopLevelWindowFinder finder);

}  // namespace platform
