// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Captions one program looks for among the other program's windows, written
// once so the two cannot drift apart.

#include <QString>

namespace platform {

// The caption of the test program's main window. The lab program refuses to
// exit while a window with this caption is open: the brigade's test is still
// running.
inline QString TestProgramCaption() {
  return QStringLiteral(" Тесты по теме \"Анализ и эмпирический синтез цифровых фильтров\"");
}

}  // namespace platform
