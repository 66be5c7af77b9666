// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/session/work_counters.h"

#include <gtest/gtest.h>

namespace lab {
namespace {

// The helper turns two rows of five Latin-1 texts into the applied and current sides.
ApplyTexts Texts(std::array<const char*, 5> applied, std::array<const char*, 5> current) {
  ApplyTexts t;
  for (int i = 0; i < 5; ++i) {
    t.applied[i] = QString::fromLatin1(applied[i]);
    t.current[i] = QString::fromLatin1(current[i]);
  }
  return t;
}

// a and b are the expected increments of the two combination counters after one CountApply.
struct ApplyCase {
  std::array<const char*, 5> applied, current;
  int a, b;
};

class CountApplyTable : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(CountApplyTable, CountsAtMostOneCombinationOfEachKind) {
  WorkCounters counters;
  CountApply(counters, Texts(GetParam().applied, GetParam().current));
  EXPECT_EQ(counters.ACombinations, GetParam().a);
  EXPECT_EQ(counters.BCombinations, GetParam().b);
}

// The rows cover these cases: empty applied texts count both; identical texts count none; a change
// only in b counts b once, even with two b-texts changed; a change only in a counts a once.
INSTANTIATE_TEST_SUITE_P(
    Table, CountApplyTable,
    ::testing::Values(ApplyCase{{"", "", "", "", ""}, {"1.50000", "-0.90000", "1.000", "0.000", "0.000"}, 1, 1},
                      ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                                {"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                                0,
                                0},
                      ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                                {"1.50000", "-0.90000", "1.000", "0.500", "0.000"},
                                0,
                                1},
                      ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                                {"1.50000", "-0.90000", "2.000", "0.000", "1.000"},
                                0,
                                1},
                      ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                                {"1.51667", "-0.88333", "1.000", "0.000", "0.000"},
                                1,
                                0},
                      // The same number written differently is a different text.
                      ApplyCase{{"1.50000", "-0.90000", "0.000", "0.000", "0.000"},
                                {"1.50000", "-0.90000", "-0.000", "0.000", "0.000"},
                                0,
                                1}));

TEST(CountView, CountsEachPageOncePerApply) {
  WorkCounters counters;
  FirstViewPending pending{true, true, true, true};
  // Amplitude is shown twice but counted once. Impulse is never shown, so it alone stays pending.
  for (Chart page : {Chart::Amplitude, Chart::Phase, Chart::Amplitude, Chart::Step}) CountView(counters, pending, page);
  EXPECT_EQ(counters.AmplitudeViews, 1);
  EXPECT_EQ(counters.PhaseViews, 1);
  EXPECT_EQ(counters.ImpulseViews, 0);
  EXPECT_EQ(counters.StepViews, 1);
  EXPECT_EQ(pending, (FirstViewPending{false, false, true, false}));
}

TEST(CountView, NothingIsCountedBeforeAnApply) {
  WorkCounters counters;
  // Value-initialised flags are all false, which is the state before any apply.
  FirstViewPending pending{};
  CountView(counters, pending, Chart::Amplitude);
  EXPECT_EQ(counters.AmplitudeViews, 0);
}

struct PercentCase {
  WorkCounters counters;
  int64_t percent;
};

class CompletionPercentTable : public ::testing::TestWithParam<PercentCase> {};

TEST_P(CompletionPercentTable, GivesTenPerTwelveViewsTruncatedAndUnbounded) {
  EXPECT_EQ(CompletionPercent(GetParam().counters), GetParam().percent);
}

// Counters: a-, b-combinations, then amplitude, phase, impulse, step views.
INSTANTIATE_TEST_SUITE_P(Table, CompletionPercentTable,
                         ::testing::Values(PercentCase{{0, 0, 0, 0, 0, 0}, 0}, PercentCase{{0, 0, 1, 0, 0, 0}, 0},
                                           PercentCase{{0, 0, 1, 1, 0, 0}, 1}, PercentCase{{0, 0, 3, 3, 3, 3}, 10},
                                           PercentCase{{0, 0, 31, 30, 30, 30}, 100},
                                           PercentCase{{0, 0, 40, 40, 35, 35}, 125},
                                           // Combinations are not views.
                                           PercentCase{{50, 50, 0, 0, 0, 0}, 0},
                                           // Four full counters would wrap 32-bit arithmetic.
                                           PercentCase{{0, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                                       int64_t{INT32_MAX} * 4 * 10 / 12}));

}  // namespace
}  // namespace lab
