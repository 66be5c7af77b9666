// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's few standard dialogs, routed through hooks that tests can
// replace so no modal box ever waits for a hand that is not there.

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// The default error box: one message and an OK button. A long message (many
// lines, or long ones) scrolls in a box that fits the screen.
void ShowError(QWidget* parent, const QString& message);
// A confirmation with Yes and No; true for Yes.
bool Confirm(QWidget* parent, const QString& question);

using ErrorHook = std::function<void(QWidget*, const QString&)>;
using ConfirmHook = std::function<bool(QWidget*, const QString&)>;
// Replace the boxes (tests); an empty hook restores the real ones. Each
// returns the hook it replaced (platform/test_hooks.h puts it back).
ErrorHook SetErrorHook(ErrorHook hook);
ConfirmHook SetConfirmHook(ConfirmHook hook);

}  // namespace platform
