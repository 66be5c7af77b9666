/*
 * Table tests for the shell's pure rules: when the welcome screen allows continuing, how changed
 * coefficient texts and page views are counted, how the completion percent follows from the
 * counters, and which locale writes the report's date and time. Each row holds its inputs and the
 * one result expected, so a new case is a new row. None of these tests makes a window.
 */
#include "lab/shell/registration.h"
#include "lab/shell/work_counters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lab {
namespace {

// Four field texts, the two enabled flags, and the expected CanContinue result.
struct ContinueCase {
  const char *e1, *e2, *e3, *e4;
  bool e2Enabled, e3Enabled, allowed;
};

class CanContinueTable : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(CanContinueTable, NeedsTheFirstSurnameEveryEnabledSurnameAndTheGroup) {
  const ContinueCase& c = GetParam();
  EXPECT_EQ(CanContinue({QString::fromUtf8(c.e1), QString::fromUtf8(c.e2), QString::fromUtf8(c.e3),
                         QString::fromUtf8(c.e4), c.e2Enabled, c.e3Enabled}),
            c.allowed);
}

// The rows cover: no first surname; one surname with the second field off; the second field on but
// empty; two surnames filled; the third field on but empty; blanks only, which count; and no group
// number.
INSTANTIATE_TEST_SUITE_P(Table, CanContinueTable,
                         ::testing::Values(ContinueCase{"", "", "", "123", false, false, false},
                                           ContinueCase{"Иванов", "", "", "123", false, false, true},
                                           ContinueCase{"Иванов", "", "", "123", true, false, false},
                                           ContinueCase{"Иванов", "Петров", "", "123", true, false, true},
                                           ContinueCase{"Иванов", "Петров", "", "123", true, true, false},
                                           ContinueCase{" ", " ", " ", " ", true, true, true},
                                           ContinueCase{"Иванов", "", "", "", false, false, false}));

// Builds the pair of five-text arrays that CountApply compares position by position, converting
// each text from Latin-1.
ApplyTexts Texts(std::array<const char*, 5> applied, std::array<const char*, 5> current) {
  ApplyTexts t;
  for (int i = 0; i < 5; ++i) {
    t.applied[i] = QString::fromLatin1(applied[i]);
    t.current[i] = QString::fromLatin1(current[i]);
  }
  return t;
}

struct ApplyCase {
  std::array<const char*, 5> applied, current;
  int a, b;
};

class CountApplyTable : public ::testing::TestWithParam<ApplyCase> {};

// From the rows, a change in the first two texts counts as an a-combination and a change in the
// last three as a b-combination. Any number of changes of one kind counts once per call.
TEST_P(CountApplyTable, CountsAtMostOneCombinationOfEachKind) {
  WorkCounters counters;
  CountApply(counters, Texts(GetParam().applied, GetParam().current));
  EXPECT_EQ(counters.ACombinations, GetParam().a);
  EXPECT_EQ(counters.BCombinations, GetParam().b);
}

// The first row has nothing applied yet, so both kinds differ and each counts once. In the second
// row, identical texts count nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, CountApplyTable,
    ::testing::Values(
        ApplyCase{{"", "", "", "", ""}, {"1.50000", "-0.90000", "1.000", "0.000", "0.000"}, 1, 1},
        ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                  {"1.50000", "-0.90000", "1.000", "0.000", "0.000"}, 0, 0},
        ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                  {"1.50000", "-0.90000", "1.000", "0.500", "0.000"}, 0, 1},
        ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                  {"1.50000", "-0.90000", "2.000", "0.000", "1.000"}, 0, 1},
        ApplyCase{{"1.50000", "-0.90000", "1.000", "0.000", "0.000"},
                  {"1.51667", "-0.88333", "1.000", "0.000", "0.000"}, 1, 0},
        // The same number written differently is a different text.
        ApplyCase{{"1.50000", "-0.90000", "0.000", "0.000", "0.000"},
                  {"1.50000", "-0.90000", "-0.000", "0.000", "0.000"}, 0, 1}));

// All four pages start pending. TabSheet4, seen twice, counts once because its first visit clears
// its flag. Names without a flag, such as Button1, count nothing, and the impulse flag is the one
// left set.
TEST(CountView, CountsEachPageOncePerApply) {
  WorkCounters counters;
  FirstViewPending pending{true, true, true, true};
  for (const char* page : {"TabSheet4", "TabSheet5", "TabSheet4", "TabSheet3", "TabSheet7", "Button1"})
    CountView(counters, pending, QString::fromLatin1(page));
  EXPECT_EQ(counters.AmplitudeViews, 1);
  EXPECT_EQ(counters.PhaseViews, 1);
  EXPECT_EQ(counters.ImpulseViews, 0);
  EXPECT_EQ(counters.StepViews, 1);
  EXPECT_EQ(pending, (FirstViewPending{false, false, true, false}));
}

// With every flag clear, a view is not counted.
TEST(CountView, NothingIsCountedBeforeAnApply) {
  WorkCounters counters;
  FirstViewPending pending{};
  CountView(counters, pending, QStringLiteral("TabSheet4"));
  EXPECT_EQ(counters.AmplitudeViews, 0);
}

struct PercentCase {
  WorkCounters counters;
  // Held as int64_t because the expected percent goes past what 32 bits hold.
  int64_t percent;
};

class CompletionPercentTable : public ::testing::TestWithParam<PercentCase> {};

// The sum of the views times 10, divided by 12, truncated: 1 + 1 views give 20 / 12 = 1, 121 views
// give 1210 / 12 = 100, and 150 views give 125, which is above 100.
TEST_P(CompletionPercentTable, GivesTenPerTwelveViewsTruncatedAndUnbounded) {
  EXPECT_EQ(CompletionPercent(GetParam().counters), GetParam().percent);
}

// Counters: a-, b-combinations, then amplitude, phase, impulse, step views.
INSTANTIATE_TEST_SUITE_P(
    Table, CompletionPercentTable,
    ::testing::Values(PercentCase{{0, 0, 0, 0, 0, 0}, 0}, PercentCase{{0, 0, 1, 0, 0, 0}, 0},
                      PercentCase{{0, 0, 1, 1, 0, 0}, 1}, PercentCase{{0, 0, 3, 3, 3, 3}, 10},
                      PercentCase{{0, 0, 31, 30, 30, 30}, 100}, PercentCase{{0, 0, 40, 40, 35, 35}, 125},
                      // Combinations are not views.
                      PercentCase{{50, 50, 0, 0, 0, 0}, 0},
                      // Four full counters would wrap 32-bit arithmetic.
                      PercentCase{{0, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                  int64_t{INT32_MAX} * 4 * 10 / 12}));

// --- Dates and times in the report -----------------------------------------

struct DateTimeCase {
  const char* system;  // the system locale's name
  const char* date;    // 12 December 2026
  const char* time;    // 09:05:07
};

// Names each row by its locale in gtest's output.
void PrintTo(const DateTimeCase& c, std::ostream* os) { *os << c.system; }

class DateTimeTable : public ::testing::TestWithParam<DateTimeCase> {};

// Only the system locale changes between rows; the expected texts are the same Russian ones in
// every row.
TEST_P(DateTimeTable, AreWrittenTheRussianWayWhateverTheSystemSays) {
  const DateTimeCase& c = GetParam();
  const QLocale system(QString::fromLatin1(c.system));
  EXPECT_EQ(ShortDateText(QDate(2026, 12, 12), system), QString::fromLatin1(c.date));
  EXPECT_EQ(LongTimeText(QTime(9, 5, 7), system), QString::fromLatin1(c.time));
}

// A C or English system wrote "12 Dec 2026" and "9:05:07 AM" in a Russian window.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeTable,
                         ::testing::Values(DateTimeCase{"C", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"en_US", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"de_DE", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"ru_RU", "12.12.2026", "09:05:07"}));

// A Russian locale of another country is kept as it is, while the C locale becomes Russian of
// Russia.
TEST(DateTimeLocale, KeepsARussianSystemLocaleOfAnyCountry) {
  const QLocale system(QLocale::Russian, QLocale::Ukraine);
  EXPECT_EQ(DateTimeLocale(system), system);
  EXPECT_EQ(DateTimeLocale(QLocale::c()), QLocale(QLocale::Russian, QLocale::Russia));
}

}  // namespace
}  // namespace lab
