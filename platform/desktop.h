// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Placing windows on the desktop.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

// Centres the window on the desktop's work area, whatever its owner.
inline void CentreOnDesktop(QWidget& window) {
  QScreen* desktop = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (desktop) window.move(desktop->availableGeometry().center() - window.rect().center());
}

}  // namespace platform
