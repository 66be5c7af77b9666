// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test_hooks.h"

#include "platform/text/test_printers.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A guard inside another gives the outer one's hook back, not the real box:
// a fixture's hook must survive a test that sets one of its own.
TEST(ScopedHook, PutsBackTheHookItReplaced) {
  QStringList seen;
  {
    ScopedErrorHook outer([&seen](QWidget*, const QString& message) { seen << QStringLiteral("outer ") + message; });
    {
      ScopedErrorHook inner([&seen](QWidget*, const QString& message) { seen << QStringLiteral("inner ") + message; });
      ShowError(nullptr, QStringLiteral("1"));
    }
    // Taken out rather than called through ShowError: were it the real box,
    // it would wait for a hand.
    const ErrorHook current = SetErrorHook({});
    ASSERT_TRUE(current);
    current(nullptr, QStringLiteral("2"));
  }
  EXPECT_EQ(seen, (QStringList{QStringLiteral("inner 1"), QStringLiteral("outer 2")}));
  EXPECT_FALSE(SetErrorHook({}));  // the real box again
}

TEST(ScopedHook, LeavesEveryOtherHookAsItFoundIt) {
  {
    ScopedConfirmHook confirm([](QWidget*, const QString&) { return true; });
    ScopedShellHook shell([](ShellVerb, const QString&) { return true; });
    ScopedTopLevelWindowFinder finder([](const QString&) { return true; });
    int beeps = 0;
    ScopedWarningBeepSwitch beep([&beeps] { ++beeps; });
    EXPECT_TRUE(Confirm(nullptr, QStringLiteral("?")));
    EXPECT_TRUE(StartProgram(QStringLiteral("missing.exe")));
    EXPECT_TRUE(TopLevelWindowExists(QStringLiteral("нет такого окна")));
    SwitchOffWarningBeep();
    EXPECT_EQ(beeps, 1);
    int rings = 0;
    ScopedWarningBeep ring([&rings] { ++rings; });
    WarningBeep();
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(beeps, 1);
  }
  EXPECT_FALSE(SetConfirmHook({}));
  EXPECT_FALSE(SetShellHook({}));
  EXPECT_FALSE(SetTopLevelWindowFinder({}));
  EXPECT_FALSE(SetWarningBeepSwitch({}));
  EXPECT_FALSE(SetWarningBeepHook({}));
}

}  // namespace
}  // namespace platform
