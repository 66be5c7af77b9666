#pragma once
// Switching off the desktop's warning beep for the user.

#include <functional>

namespace platform {

// On X11 sets the keyboard bell volume of the display to 0; elsewhere does
// nothing. Goes through the replaceable switch below.
void SwitchOffWarningBeep();
// Replace the switch (tests); an empty function restores the real one.
// Returns the switch it replaced.
using WarningBeepSwitch = std::function<void()>;
WarningBeepSwitch SetWarningBeepSwitch(WarningBeepSwitch replacement);

}  // namespace platform
