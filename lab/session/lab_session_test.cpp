// SPDX-License-Identifier: GPL-3.0-or-later
// The lab session as the windows drive it: registration, applies with their
// counting and conversion, chart views and the report, without a display.
#include "lab/session/lab_session.h"

#include "platform/text/numbers.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace lab {
namespace {

// Entries gives the five texts in the order a1, a2, b0, b1, b2. When only a1 and a2 are passed, b
// defaults to "1.000", "0.000", "0.000", so calls that differ only in their a-texts leave the
// b-texts identical.
CoefficientTexts Entries(const char* a1, const char* a2, const char* b0 = "1.000", const char* b1 = "0.000",
                         const char* b2 = "0.000") {
  return {QString::fromLatin1(a1), QString::fromLatin1(a2), QString::fromLatin1(b0), QString::fromLatin1(b1),
          QString::fromLatin1(b2)};
}

// Every page in kCharts is shown once, so after a successful apply one call can add at most one
// view per page.
void ShowAllCharts(LabSession& session) {
  for (Chart page : kCharts) session.ChartShown(page);
}

// Views sums only the four chart-view counters and leaves out the two combination counters.
int32_t Views(const WorkCounters& c) { return c.AmplitudeViews + c.PhaseViews + c.ImpulseViews + c.StepViews; }

TEST(LabSession, StartsUnregisteredWithNothingAppliedOrCounted) {
  const LabSession session;
  EXPECT_FALSE(session.registration().Registered);
  EXPECT_EQ(session.counters().ACombinations, 0);
  EXPECT_EQ(Views(session.counters()), 0);
  for (const QString& text : session.appliedTexts()) EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(session.applied().a1, 0.0f);
}

TEST(LabSession, RegisteringJoinsTheSurnamesAndEndingTheWorkForgetsThemOnly) {
  LabSession session;
  // The second and third surnames are empty, yet the join keeps their separating blanks: "Иванов",
  // then a blank, an empty name, a blank and an empty name gives "Иванов  ".
  session.Register({QStringLiteral("Иванов"), QString(), QString()}, QStringLiteral("123"), QTime(9, 5, 7));
  EXPECT_TRUE(session.registration().Registered);
  EXPECT_EQ(session.registration().BrigadeNames, QStringLiteral("Иванов  "));
  EXPECT_EQ(session.registration().GroupNumber, QStringLiteral("123"));
  // 9:05:07 comes back with a leading zero on the hour because it is written in the long time
  // format.
  EXPECT_EQ(session.registration().StartTime, QStringLiteral("09:05:07"));
  // EndWork clears the brigade names only; the group number and start time checked below survive
  // it.
  session.EndWork();
  EXPECT_TRUE(session.registration().BrigadeNames.isEmpty());
  EXPECT_EQ(session.registration().GroupNumber, QStringLiteral("123"));
  EXPECT_EQ(session.registration().StartTime, QStringLiteral("09:05:07"));
}

TEST(LabSession, AnApplyStoresTheFiveNumbersAsFloats) {
  LabSession session;
  // " 2e-1 " has blanks around it and an exponent, and still converts to 0.2f. The text kept for
  // the summary column keeps its blanks.
  const ApplyOutcome outcome = session.Apply(Entries("1.51667", "-0.88333", "-1.000", "0.500", " 2e-1 "));
  EXPECT_TRUE(outcome.applied);
  EXPECT_TRUE(outcome.failedText.isEmpty());
  // The stored values are floats, so they are compared exactly with float literals rather than
  // with doubles.
  EXPECT_EQ(session.applied().a1, 1.51667f);
  EXPECT_EQ(session.applied().a2, -0.88333f);
  EXPECT_EQ(session.applied().b0, -1.0f);
  EXPECT_EQ(session.applied().b1, 0.5f);
  EXPECT_EQ(session.applied().b2, 0.2f);
  EXPECT_EQ(session.appliedTexts()[4], QStringLiteral(" 2e-1 "));
}

// Texts are read with '.' whatever the desktop's separator is, and the
// desktop's separator is back afterwards.
TEST(LabSession, AnApplyReadsAPointWhateverTheSeparatorIs) {
  // The guard makes the comma the desktop's decimal separator while the test runs.
  const platform::DecimalSeparatorGuard guard{QLatin1Char(',')};
  LabSession session;
  EXPECT_TRUE(session.Apply(Entries("1.5", "-0.9")).applied);
  EXPECT_EQ(platform::DecimalSeparator(), QLatin1Char(','));
  // "1,5" is rejected even with a comma separator, and the outcome names the very text that
  // failed.
  const ApplyOutcome comma = session.Apply(Entries("1,5", "-0.9"));
  EXPECT_FALSE(comma.applied);
  EXPECT_EQ(comma.failedText, QStringLiteral("1,5"));
  EXPECT_EQ(platform::DecimalSeparator(), QLatin1Char(','));
}

// Each row gives the second apply's texts, the text expected to fail and the coefficients expected
// once it stops.
struct FailureCase {
  CoefficientTexts entries;
  const char* failed;
  FilterCoefficients kept;  // after a first apply of 1.5, -0.9, 1, 0, 0
};

class ApplyFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ApplyFailure, StopsAtTheFirstTextThatIsNotANumber) {
  LabSession session;
  // The first apply sets 1.5, -0.9, 1, 0, 0, so `kept` shows which numbers the failing apply
  // overwrote before it stopped.
  ASSERT_TRUE(session.Apply(Entries("1.50000", "-0.90000")).applied);
  const ApplyOutcome outcome = session.Apply(GetParam().entries);
  EXPECT_FALSE(outcome.applied);
  EXPECT_EQ(outcome.failedText, QString::fromLatin1(GetParam().failed));
  const FilterCoefficients& kept = GetParam().kept;
  EXPECT_EQ(session.applied().a1, kept.a1);
  EXPECT_EQ(session.applied().a2, kept.a2);
  EXPECT_EQ(session.applied().b0, kept.b0);
  EXPECT_EQ(session.applied().b1, kept.b1);
  EXPECT_EQ(session.applied().b2, kept.b2);
  // The summary column shows what was applied, the failing text included.
  EXPECT_EQ(session.appliedTexts(), GetParam().entries);
}

// Row one fails at a1 and changes nothing. Row two converts 1.48333 and -0.9, then fails at b0 "-.
// ", so b stays 1, 0, 0. Row three converts four numbers and fails at the empty b2, which keeps
// the 0 from the first apply.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyFailure,
    ::testing::Values(FailureCase{Entries("x", "0.5"), "x", {1.5f, -0.9f, 1, 0, 0}},
                      FailureCase{Entries("1.48333", "-0.90000", "-.   "), "-.   ", {1.48333f, -0.9f, 1, 0, 0}},
                      FailureCase{Entries("0.1", "0.2", "0.3", "0.4", ""), "", {0.1f, 0.2f, 0.3f, 0.4f, 0}}));

TEST(LabSession, EachApplyCountsTheCombinationsThatChanged) {
  LabSession session;
  // The applied texts start empty, so the first apply differs in both groups and counts one of
  // each.
  session.Apply(Entries("1.50000", "-0.90000"));
  EXPECT_EQ(session.counters().ACombinations, 1);
  EXPECT_EQ(session.counters().BCombinations, 1);
  // The texts are identical to the last apply, so no combination is new.
  session.Apply(Entries("1.50000", "-0.90000"));
  EXPECT_EQ(session.counters().ACombinations, 1);
  EXPECT_EQ(session.counters().BCombinations, 1);
  // Only b1 changes, "0.000" to "0.500", so only the b counter rises.
  session.Apply(Entries("1.50000", "-0.90000", "1.000", "0.500"));
  EXPECT_EQ(session.counters().ACombinations, 1);
  EXPECT_EQ(session.counters().BCombinations, 2);
  // A failed apply counts too: its texts were new.
  session.Apply(Entries("1.48333", "-0.90000", "x"));
  EXPECT_EQ(session.counters().ACombinations, 2);
  EXPECT_EQ(session.counters().BCombinations, 3);
}

TEST(LabSession, ChartViewsCountOncePerPageAfterEachSuccessfulApply) {
  LabSession session;
  ShowAllCharts(session);
  // Before any apply no page is pending, so showing every page counts nothing.
  EXPECT_EQ(Views(session.counters()), 0);  // nothing applied yet

  session.Apply(Entries("1.50000", "-0.90000"));
  ShowAllCharts(session);
  ShowAllCharts(session);
  // The second round of views adds nothing: four pages counted once each.
  EXPECT_EQ(Views(session.counters()), 4);

  // Changed entries: the charts are out of date until the next apply.
  session.Apply(Entries("1.48333", "-0.90000"));
  // Entries changed after the apply, so the views that follow count nothing.
  session.EntriesChanged();
  ShowAllCharts(session);
  EXPECT_EQ(Views(session.counters()), 4);

  session.Apply(Entries("1.46667", "-0.90000"));
  // After the third apply only the phase page is shown: phase reaches 2 while amplitude stays at
  // 1.
  session.ChartShown(Chart::Phase);
  EXPECT_EQ(session.counters().PhaseViews, 2);
  EXPECT_EQ(session.counters().AmplitudeViews, 1);

  // A failed apply leaves nothing to view.
  session.Apply(Entries("x", "-0.90000"));
  ShowAllCharts(session);
  EXPECT_EQ(Views(session.counters()), 5);
}

// The charts show what the last successful apply computed, the one before
// behind it; an apply that fails part way computes nothing.
TEST(LabSession, ASuccessfulApplyComputesTheChartsAndAFailedOneKeepsThem) {
  LabSession session;
  EXPECT_TRUE(session.charts().Empty());
  // With a1 0.5, a2 0 and the default b0 1, the impulse series starts 1.0, 0.5.
  session.Apply(Entries("0.50000", "0.00000"));
  ASSERT_FALSE(session.charts().Empty());
  // The first series is copied into a vector so it can be compared with PreviousValues after the
  // next apply.
  const std::vector<float> first(session.charts().Values(Chart::Impulse).begin(),
                                 session.charts().Values(Chart::Impulse).end());
  EXPECT_EQ(first.front(), 1.0f);
  EXPECT_EQ(first[1], 0.5f);

  session.Apply(Entries("-0.50000", "0.00000"));
  EXPECT_EQ(session.charts().Coefficients().a1, -0.5f);
  EXPECT_EQ(session.charts().Values(Chart::Impulse)[1], -0.5f);
  // PreviousValues holds the series the apply before computed, which equals the copy taken above.
  const std::span<const float> previous = session.charts().PreviousValues(Chart::Impulse);
  EXPECT_EQ(std::vector<float>(previous.begin(), previous.end()), first);

  // a1 "0.25000" converts and a2 "x" fails. applied() therefore shows 0.25 while the charts keep
  // -0.5 from the last successful apply.
  session.Apply(Entries("0.25000", "x"));
  EXPECT_EQ(session.applied().a1, 0.25f);  // converted before the failing text
  EXPECT_EQ(session.charts().Coefficients().a1, -0.5f);
  EXPECT_EQ(session.charts().Values(Chart::Impulse)[1], -0.5f);
}

TEST(LabSession, TheReportShowsTheRegistrationTheCountersAndTheMomentInRussian) {
  LabSession session;
  session.Register({QStringLiteral("Иванов"), QStringLiteral("Петров"), QString()}, QStringLiteral("ОЛМ-31"),
                   QTime(10, 42, 7));
  session.Apply(Entries("1.50000", "-0.90000"));
  ShowAllCharts(session);
  // The moment passed in gives both the report date (short format) and the end time (long format).
  const WorkReport report = session.Report(QDateTime(QDate(2026, 12, 12), QTime(11, 3, 0)));
  EXPECT_EQ(report.date, QStringLiteral("12.12.2026"));
  EXPECT_EQ(report.startTime, QStringLiteral("10:42:07"));
  EXPECT_EQ(report.endTime, QStringLiteral("11:03:00"));
  // The third surname is empty, so the join leaves a trailing blank after "Петров".
  EXPECT_EQ(report.brigadeNames, QStringLiteral("Иванов Петров "));
  EXPECT_EQ(report.groupNumber, QStringLiteral("ОЛМ-31"));
  // The counts come in order: a- and b-combinations, then amplitude, phase, impulse and step
  // views. Here one apply and one round of views make each of them 1.
  EXPECT_EQ(report.counts, (std::array<int32_t, 6>{1, 1, 1, 1, 1, 1}));
  // Four views: 4 * 10 / 12 = 40 / 12, truncated to 3.
  EXPECT_EQ(report.percent, 3);  // four views of twelve
}

}  // namespace
}  // namespace lab
