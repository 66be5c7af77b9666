// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test program's start-up, up to but not including the message loop.

class QWidget;

namespace quiz {

// Names the application "Kvarto_Tests" and shows its window, which lists the
// tests of "База тестов/" in the current folder.
void StartKvartoTests();

// The window StartKvartoTests showed, while it is open.
QWidget* KvartoTestsWindow();

}  // namespace quiz
