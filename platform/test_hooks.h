// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Guards for the replaceable hooks of the windows' tests: each sets its hook
// for as long as it lives and puts back the one it replaced, so a test that
// fails half-way leaves no stand-in behind for the next one.
//
//   platform::ScopedErrorHook errors([&](QWidget*, const QString& m) { messages << m; });

#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/top_level_windows.h"
#include "platform/warning_beep.h"

#include <utility>

namespace platform {

// `Set` installs a hook and returns the one it replaced.
template <class Hook, Hook (*Set)(Hook)>
class ScopedHook {
 public:
  [[nodiscard]] explicit ScopedHook(Hook hook) : previous_(Set(std::move(hook))) {}
  ~ScopedHook() { Set(std::move(previous_)); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Hook previous_;
};

using ScopedErrorHook = ScopedHook<ErrorHook, &SetErrorHook>;
using ScopedConfirmHook = ScopedHook<ConfirmHook, &SetConfirmHook>;
using ScopedShellHook = ScopedHook<ShellHook, &SetShellHook>;
using ScopedTopLevelWindowFinder = ScopedHook<TopLevelWindowFinder, &SetTopLevelWindowFinder>;
using ScopedWarningBeepSwitch = ScopedHook<WarningBeepSwitch, &SetWarningBeepSwitch>;
using ScopedWarningBeep = ScopedHook<WarningBeepHook, &SetWarningBeepHook>;

}  // namespace platform
