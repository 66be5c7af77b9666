// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame a window manager draws around a top-level window. A window whose
// frame offers no way to minimise, maximise or close it (the test program's
// while a student is being tested) asks for a title and a border only; a
// fixed-size dialog asks for the close button alone.

class QWidget;

namespace platform {

// Asks the window manager to frame `window` with a border and a title bar
// holding no buttons and no window menu, and to offer it no function but
// moving. Qt's own hints for a title-only window name the functions alone,
// which leaves managers such as openbox drawing every button; these name the
// decorations too. Written whenever the native window is made or shown, so
// they outlast Qt's rewriting of them. Some managers draw their buttons
// whatever the hints say (openbox keeps minimise, maximise, close and the
// window menu): a window minimised, maximised or made full-screen from
// outside is put back at once. Does nothing off X11.
void UseTitleOnlyFrame(QWidget* window);

// The five values of _MOTIF_WM_HINTS that UseTitleOnlyFrame writes: flags,
// functions, decorations, input mode, status.
struct MotifWmHints {
  unsigned long flags, functions, decorations, inputMode, status;
};
MotifWmHints TitleOnlyFrameHints();

// The same for a fixed-size dialog that the frame may close but not
// minimise or maximise: a border and a title bar whose only function besides
// moving is closing. Minimising a modal dialog would take the whole program
// off a desktop without a taskbar; where the manager draws its minimise and
// maximise buttons anyway (openbox), the window is put back at once.
void UseCloseOnlyFrame(QWidget* window);
MotifWmHints CloseOnlyFrameHints();

}  // namespace platform
