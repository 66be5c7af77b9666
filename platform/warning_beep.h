// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's warning beep: sounding it for a refused key, and switching it
// off for the user.

#include <functional>

namespace platform {

// On X11 sets the keyboard bell volume of the display to 0; elsewhere does
// nothing. Goes through the replaceable switch below.
void SwitchOffWarningBeep();
// Replace the switch (tests); an empty function restores the real one.
// Returns the switch it replaced.
using WarningBeepSwitch = std::function<void()>;
WarningBeepSwitch SetWarningBeepSwitch(WarningBeepSwitch replacement);

// Sounds the warning beep: a key was refused and nothing changed. Goes
// through the replaceable hook below.
void WarningBeep();
// Replace the beep (tests); an empty function restores the real one.
// Returns the beep it replaced.
using WarningBeepHook = std::function<void()>;
WarningBeepHook SetWarningBeepHook(WarningBeepHook replacement);

}  // namespace platform
