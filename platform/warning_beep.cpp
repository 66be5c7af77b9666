// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/warning_beep.h"

#include <QApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>

#include <utility>

namespace platform {
namespace {

// The switch is a function-local static, so it exists on first use whatever the order of static
// initialisation; while it is empty, SwitchOffWarningBeep takes the X11 path.
WarningBeepSwitch& Replacement() {
  static std::function<void()> replacement;
  return replacement;
}

WarningBeepHook& BeepReplacement() {
  static WarningBeepHook replacement;
  return replacement;
}

// This returns without effect when there is no application, no X11 native interface or no display.
// XFlush sends the volume change at once rather than leaving it in Xlib's output buffer.
void SwitchOffOnX11() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return;
  XKeyboardControl control{};
  control.bell_percent = 0;
  XChangeKeyboardControl(display, KBBellPercent, &control);
  XFlush(display);
}

}  // namespace

void SwitchOffWarningBeep() {
  if (Replacement()) return Replacement()();
  SwitchOffOnX11();
}

WarningBeepSwitch SetWarningBeepSwitch(WarningBeepSwitch replacement) {
  return std::exchange(Replacement(), std::move(replacement));
}

void WarningBeep() {
  // A set hook takes the place of the system beep entirely.
  if (BeepReplacement()) return BeepReplacement()();
  QApplication::beep();
}

WarningBeepHook SetWarningBeepHook(WarningBeepHook replacement) {
  return std::exchange(BeepReplacement(), std::move(replacement));
}

}  // namespace platform
