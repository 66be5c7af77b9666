// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_choice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {
namespace {

// Each row gives the three environment values and the expected result of QtPlatformChoice.
struct ChoiceCase {
  const char* what;
  const char* requested;
  const char* display;
  const char* waylandDisplay;
  const char* chosen;  // nullptr: the environment stays as it is
};

// gtest prints this description for a failing row instead of the raw pointers.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class QtPlatformChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(QtPlatformChoiceTable, GoesToTheXDisplayUnlessToldOtherwise) {
  const ChoiceCase& c = GetParam();
  const std::optional<QByteArray> chosen = QtPlatformChoice(c.requested, c.display, c.waylandDisplay);
  if (c.chosen == nullptr) {
    EXPECT_EQ(chosen, std::nullopt);
  } else {
    EXPECT_EQ(chosen, QByteArray(c.chosen));
  }
}

// A non-empty requested value wins even when both displays exist. An empty DISPLAY yields nothing
// even when a Wayland display is there.
INSTANTIATE_TEST_SUITE_P(
    Table, QtPlatformChoiceTable,
    ::testing::Values(ChoiceCase{"an X desktop", "", ":0", "", "xcb"},
                      ChoiceCase{"a Wayland desktop with XWayland", "", ":0", "wayland-0", "xcb;wayland"},
                      ChoiceCase{"a Wayland desktop without XWayland", "", "", "wayland-0", nullptr},
                      ChoiceCase{"no display at all", "", "", "", nullptr},
                      ChoiceCase{"tests asking for offscreen", "offscreen", ":0", "wayland-0", nullptr},
                      ChoiceCase{"a user asking for Wayland", "wayland", ":0", "wayland-0", nullptr}));

// Sets the three variables for a test and restores them after.
class Environment : public ::testing::Test {
 protected:
  // The index into kNames is also the index into saved_ and set_.
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      saved_[i] = qgetenv(kNames[i]);
      // qgetenv gives an empty array both for an unset variable and for one set to empty. set_
      // records which case it was, so TearDown can restore the same state.
      set_[i] = qEnvironmentVariableIsSet(kNames[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (set_[i]) {
        qputenv(kNames[i], saved_[i]);
      } else {
        qunsetenv(kNames[i]);
      }
    }
  }

 private:
  QByteArray saved_[3];
  bool set_[3] = {};
};

// PreferTheXDisplay must write its choice through qputenv so that a QApplication created later
// reads it.
TEST_F(Environment, TheChoiceReachesQtThroughTheEnvironment) {
  qunsetenv("QT_QPA_PLATFORM");
  qputenv("DISPLAY", ":0");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  PreferTheXDisplay();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
}

TEST_F(Environment, AnExplicitPlatformIsKept) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DISPLAY", ":0");
  PreferTheXDisplay();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
}

TEST_F(Environment, WithoutAnXDisplayNothingIsSet) {
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("DISPLAY");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  PreferTheXDisplay();
  // The variable must stay unset, not be set to an empty value.
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

}  // namespace
}  // namespace platform
