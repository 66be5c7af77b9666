// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/click_grouping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quiz {
namespace {

// One sequence of presses given to a fresh ClickGrouping; `times` and `starts` run in parallel and
// must have the same length.
struct PressesCase {
  const char* name;
  std::vector<quint64> times;  // of the presses, in order
  int interval;
  std::vector<bool> starts;  // whether each press starts a click
  friend std::ostream& operator<<(std::ostream& out, const PressesCase& c) { return out << c.name; }
};

class ClickGroupingTest : public testing::TestWithParam<PressesCase> {};

TEST_P(ClickGroupingTest, TellsWhichPressesStartAClick) {
  // Each case needs a new grouping, because it remembers the previous press.
  ClickGrouping grouping;
  std::vector<bool> starts;
  for (const quint64 time : GetParam().times) starts.push_back(grouping.StartsClick(time, GetParam().interval));
  EXPECT_EQ(starts, GetParam().starts);
}

// In "clock_wrapped" only the low 32 bits count: 0x10 - 0xFFFFFF00 wraps to 272 ms, which is under
// 400, so it is the same click. In "key_repeats" 5500 comes 500 ms after 5000 and starts a click,
// and each repeat 30 ms later joins it. In "presses_without_a_time" the zeros keep 5000 as the
// reference, so 5100 joins that click. With an interval of 0, no span is shorter than it, so every
// press starts a click.
INSTANTIATE_TEST_SUITE_P(
    Presses, ClickGroupingTest,
    testing::Values(PressesCase{"first_press", {5000}, 400, {true}},
                    PressesCase{"double_click", {5000, 5150}, 400, {true, false}},
                    PressesCase{"just_within_the_interval", {5000, 5399}, 400, {true, false}},
                    PressesCase{"at_the_interval", {5000, 5400}, 400, {true, true}},
                    PressesCase{"two_clicks", {5000, 6000, 7000}, 400, {true, true, true}},
                    // Each press within the interval of the one before: one click.
                    PressesCase{
                        "burst_of_presses", {5000, 5300, 5600, 5900, 6400}, 400, {true, false, false, false, true}},
                    PressesCase{"key_repeats", {5000, 5500, 5530, 5560, 5590}, 400, {true, true, false, false, false}},
                    PressesCase{"clock_wrapped", {0xFFFFFF00ull, 0x100000010ull}, 400, {true, false}},
                    PressesCase{"clock_went_back", {5000, 4900}, 400, {true, true}},
                    PressesCase{"presses_without_a_time", {5000, 0, 0, 5100}, 400, {true, true, true, false}},
                    PressesCase{"no_interval", {5000, 5000}, 0, {true, true}}),
    [](const testing::TestParamInfo<PressesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quiz
