// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's font configuration, read ahead. Reading it (every
// configuration file and font cache of fontconfig) is one of the largest
// steps of a program's way to its first frame, and Qt does it only when the
// first widget asks for a font, after the application object is made.
// Started first thing in main, it is read on a thread of its own while the
// application object loads Qt's plugins and connects to the display.

namespace platform {

// Starts reading the font configuration on a thread of its own. Does nothing
// when the font library is not loaded. Call before the QApplication is made.
void StartReadingFontConfiguration();

// Waits for that reading to end. Call once the QApplication is made, before
// any widget: should the thread be behind, Qt would otherwise read the
// configuration a second time beside it.
void FinishReadingFontConfiguration();

}  // namespace platform
