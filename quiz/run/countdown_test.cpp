// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/countdown.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quiz {
namespace {

// One time limit in minutes and the text the countdown should show after its first tick.
struct LimitCase {
  int timeLimit;
  const char* firstTick;
};

class CountdownTest : public testing::TestWithParam<LimitCase> {};

// The first tick takes 58 seconds to 57 and, for these limits, leaves the minutes at the limit
// less one, so "11 мин 57 сек" follows a limit of 12.
TEST_P(CountdownTest, FirstTickShowsFiftySevenSecondsAndTimeIsUpAfterSixtyTimesTheLimitLessTwoTicks) {
  Countdown countdown = StartCountdown(GetParam().timeLimit);
  ASSERT_TRUE(countdown.running);
  EXPECT_FALSE(TickCountdown(countdown));
  EXPECT_EQ(TimeText(countdown), QString::fromUtf8(GetParam().firstTick));
  // The start holds (L − 1)·60 + 58 = 60·L − 2 seconds, so that many ticks reach 00:00; for L = 12
  // that is 718. The loop takes ticks 2 to 717, and the next line takes the last.
  const int ticksToTimeUp = 60 * GetParam().timeLimit - 2;
  for (int tick = 2; tick < ticksToTimeUp; ++tick) ASSERT_FALSE(TickCountdown(countdown)) << "tick " << tick;
  EXPECT_TRUE(TickCountdown(countdown));
  EXPECT_FALSE(countdown.running);
  EXPECT_EQ(TimeText(countdown), QStringLiteral("Время: 00 мин 00 сек"));
  EXPECT_FALSE(TickCountdown(countdown));  // a stopped ticker stays stopped
}

INSTANTIATE_TEST_SUITE_P(Limits, CountdownTest,
                         testing::Values(LimitCase{1, "Время: 00 мин 57 сек"}, LimitCase{2, "Время: 01 мин 57 сек"},
                                         LimitCase{11, "Время: 10 мин 57 сек"}, LimitCase{12, "Время: 11 мин 57 сек"},
                                         LimitCase{150, "Время: 149 мин 57 сек"}),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                           // Gives row names such as "Minutes150".
                           return "Minutes" + std::to_string(info.param.timeLimit);
                         });

TEST(CountdownTest, CrossesAMinuteFromZeroSecondsToFiftyNine) {
  Countdown countdown = StartCountdown(3);
  for (int tick = 0; tick < 58; ++tick) TickCountdown(countdown);
  // The countdown starts at 02:58, and 58 ticks leave 02:00; the next tick takes seconds to −1,
  // which becomes 59 with one minute taken off.
  EXPECT_EQ(TimeText(countdown), QStringLiteral("Время: 02 мин 00 сек"));
  TickCountdown(countdown);
  EXPECT_EQ(TimeText(countdown), QStringLiteral("Время: 01 мин 59 сек"));
}

TEST(CountdownTest, NoLimitOfZeroOrLessRunsNoTicker) {
  // INT_MIN is clamped to 0 before the minus one, so every case here gives −1 minutes and no
  // ticker.
  for (int limit : {0, -1, INT_MIN}) {
    Countdown countdown = StartCountdown(limit);
    EXPECT_FALSE(countdown.running) << limit;
    EXPECT_FALSE(TickCountdown(countdown)) << limit;
  }
}

}  // namespace
}  // namespace quiz
