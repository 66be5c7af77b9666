#pragma once

namespace lab {

// The lab program's start-up up to, not including, the message loop: the
// application title, then the welcome screen, the main window, the about
// window and the help window, in this order, in their states after creation;
// the welcome screen is shown as the loop would show it. A second call
// replaces the windows of the first.
void StartKvartoWXP();

}  // namespace lab
