// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/chart_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace lab {
namespace {

constexpr double kDegree = kPi / 180;

// f32 of a typed entry, as the apply stores it.
float F(double x) { return static_cast<float>(x); }
// The stored float widened, for the expected values to be worked out in
// double.
double W(double x) { return F(x); }

// The cosine where 1 − 2a·c + a² (|1 − a·e^−jω|²) is twice its value at
// c = 1: the band edge of 1 / (1 − a·z⁻¹), 0 < a < 1, in degrees.
double FirstOrderEdge(double a) { return std::acos((1 + a * a - 2 * (1 - a) * (1 - a)) / (2 * a)) / kDegree; }

// 1 / (1 − a1·z⁻¹ − a2·z⁻²) with a complex pair: |D|² = e0 + e1·c − 4a2·c²
// is least at c* = a1(a2 − 1)/(4a2); the band edges lie where it is twice
// that, c* ± √(Dmin / (−4a2)).
struct Resonance {
  double kMax, degree, low, high;
};
Resonance AllPole(float a1f, float a2f) {
  const double a1 = a1f, a2 = a2f;
  const double c = a1 * (a2 - 1) / (4 * a2);
  const double dMin = (1 + a1 * a1 + a2 * a2 + 2 * a2) + 2 * (a1 * a2 - a1) * c - 4 * a2 * c * c;
  const double spread = std::sqrt(dMin / (-4 * a2));
  return {1 / std::sqrt(dMin), std::acos(c) / kDegree, std::acos(std::min(1.0, c + spread)) / kDegree,
          std::acos(std::max(-1.0, c - spread)) / kDegree};
}

struct AmplitudeCase {
  const char* name;
  FilterCoefficients filter;
  std::vector<double> infiniteAt;
  double kMax, degree, low, high;
  // Closed forms are met to rounding; numbers from the double-precision
  // reference (K sampled every 0.005° and refined) to its own accuracy.
  double kTolerance, degreeTolerance;
};

void PrintTo(const AmplitudeCase& c, std::ostream* os) { *os << c.name; }

class AmplitudeMarksTable : public ::testing::TestWithParam<AmplitudeCase> {};

TEST_P(AmplitudeMarksTable, MarksTheExactMaximumAndItsBandOnTheFirstHalf) {
  const AmplitudeCase& c = GetParam();
  const std::optional<AmplitudeMarks> marks = MarkAmplitude(c.filter);
  ASSERT_TRUE(marks.has_value());
  ASSERT_EQ(marks->infiniteAt.size(), c.infiniteAt.size());
  for (size_t i = 0; i < c.infiniteAt.size(); ++i) EXPECT_NEAR(marks->infiniteAt[i], c.infiniteAt[i], 1e-9);
  if (marks->Infinite()) return;
  EXPECT_NEAR(marks->kMax, c.kMax, c.kTolerance * c.kMax);
  EXPECT_NEAR(marks->maxDegree, c.degree, c.degreeTolerance);
  EXPECT_NEAR(marks->bandLow, c.low, c.degreeTolerance);
  EXPECT_NEAR(marks->bandHigh, c.high, c.degreeTolerance);
}

const Resonance kTable8 = AllPole(1.5f, -0.9f);
const Resonance kNarrow = AllPole(F(1.96667), F(-0.98333));
const Resonance kNarrower = AllPole(F(1.95), F(-0.98333));
// 1 / (1 − 0.81·z⁻²): equal peaks at 0° and 180°, |D|² = 1 − 1.62·cos 2ω +
// 0.81² twice (1 − 0.81)² at the edge of each.
const double kTwinEdge =
    std::acos((1 + W(0.81) * W(0.81) - 2 * (1 - W(0.81)) * (1 - W(0.81))) / (2 * W(0.81))) / kDegree / 2;

INSTANTIATE_TEST_SUITE_P(
    Filters, AmplitudeMarksTable,
    ::testing::Values(
        AmplitudeCase{"Table8Row1",
                      {1.5f, -0.9f, 1, 0, 0},
                      {},
                      kTable8.kMax,
                      kTable8.degree,
                      kTable8.low,
                      kTable8.high,
                      1e-9,
                      1e-6},
        // Shown as 361.58688 at 353° when read off the drawn samples.
        AmplitudeCase{"NarrowPeakAt7Degrees",
                      {F(1.96667), F(-0.98333), 1, 0, 0},
                      {},
                      kNarrow.kMax,
                      kNarrow.degree,
                      kNarrow.low,
                      kNarrow.high,
                      1e-9,
                      1e-6},
        // Between whole degrees: 1° sampling lost 29.5 % of it.
        AmplitudeCase{"PeakBetweenDegrees",
                      {F(1.95), F(-0.98333), 1, 0, 0},
                      {},
                      kNarrower.kMax,
                      kNarrower.degree,
                      kNarrower.low,
                      kNarrower.high,
                      1e-9,
                      1e-6},
        AmplitudeCase{"LowPassPeakAt0", {0.5f, 0, 1, 0, 0}, {}, 2, 0, 0, FirstOrderEdge(0.5), 1e-12, 1e-6},
        // The mirror of the low-pass: [138.6°, 180°], never 221.4°.
        AmplitudeCase{
            "HighPassPeakAt180", {-0.5f, 0, 1, 0, 0}, {}, 2, 180, 180 - FirstOrderEdge(0.5), 180, 1e-12, 1e-6},
        // (1 − z⁻¹) / (1 − 0.98333·z⁻¹): 2 / (1 + a1) at 180°, not at 125°.
        // (1 − z⁻¹) / (1 − a·z⁻¹), a = 0.98333: K² = (2 − 2c) / (1 − 2a·c + a²),
        // 2 / (1 + a) at 180°, not at 125°; half its square where c = 2a / (1 + a²).
        AmplitudeCase{"HighPassWithZeroAt1",
                      {F(0.98333), 0, 1, -1, 0},
                      {},
                      2 / (1 + W(0.98333)),
                      180,
                      std::acos(2 * W(0.98333) / (1 + W(0.98333) * W(0.98333))) / kDegree,
                      180,
                      1e-12,
                      1e-5},
        // K = 2 − 2·cos ω: 4 at 180°, 4/√2 where cos ω = 1 − √2.
        AmplitudeCase{
            "DoubleZeroAt1", {0, 0, 1, -2, 1}, {}, 4, 180, std::acos(1 - std::sqrt(2.0)) / kDegree, 180, 1e-12, 1e-6},
        // K = 2·|sin ω|: 2 at 90°, the band 45°…135°.
        AmplitudeCase{"BandPassInterior", {0, 0, 1, 0, -1}, {}, 2, 90, 45, 135, 1e-12, 1e-6},
        AmplitudeCase{"FlatTop", {0, 0, 1, 0, 0}, {}, 1, 0, 0, 180, 1e-12, 1e-9},
        AmplitudeCase{"TwoPeaksTheBandHoldsTheMarkedOne",
                      {0, 0.81f, 1, 0, 0},
                      {},
                      1 / (1 - W(0.81)),
                      0,
                      0,
                      kTwinEdge,
                      1e-12,
                      1e-6},
        AmplitudeCase{"PoleAtZ1", {1, 0, 1, 0, 0}, {0}, 0, 0, 0, 0, 0, 0},
        AmplitudeCase{"PoleAtZMinus1", {-1, 0, 1, 0, 0}, {180}, 0, 0, 0, 0, 0, 0},
        AmplitudeCase{"PolePairAt60Degrees", {1, -1, 1, 0, 0}, {60}, 0, 0, 0, 0, 0, 0},
        AmplitudeCase{"PolesAt0And180", {0, 1, 1, 0, 0}, {0, 180}, 0, 0, 0, 0, 0, 0},
        // (1 − z⁻¹) / (1 − z⁻¹) is H ≡ 1.
        AmplitudeCase{"CancelledPoleAtZ1", {1, 0, 1, -1, 0}, {}, 1, 0, 0, 180, 1e-12, 1e-9},
        // (1 − z⁻¹ + z⁻²) over itself.
        AmplitudeCase{"CancelledPairOnTheCircle", {1, -1, 2, -2, 2}, {}, 2, 0, 0, 180, 1e-12, 1e-9},
        // One of the double pole at z = 1 cancelled: 1 / (1 − z⁻¹) stays.
        AmplitudeCase{"DoublePoleOnceCancelled", {2, -1, 1, -1, 0}, {0}, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AmplitudeCase>& info) { return std::string(info.param.name); });

TEST(AmplitudeMarks, NoneForAZeroNumerator) { EXPECT_FALSE(MarkAmplitude({0.5f, 0, 0, 0, 0}).has_value()); }

struct StepCase {
  const char* name;
  FilterCoefficients filter;
  StepEnd end;
  double final, overshoot;
  long settling;
  double overshootTolerance;  // percentage points
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepMarksTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepMarksTable, MeasuresAgainstTheFinalValue) {
  const StepCase& c = GetParam();
  const StepMarks marks = MarkStep(c.filter, kMaxTimeSamples);
  ASSERT_EQ(marks.end, c.end);
  if (c.end != StepEnd::Settles) return;
  EXPECT_TRUE(marks.proven);
  EXPECT_NEAR(marks.final, c.final, 1e-12 * std::fabs(c.final));
  EXPECT_NEAR(marks.overshootPercent, c.overshoot, c.overshootTolerance);
  EXPECT_EQ(marks.settlingSample, c.settling);
}

// Reference numbers: the step run in double precision for 20000 samples.
INSTANTIATE_TEST_SUITE_P(
    Filters, StepMarksTable,
    ::testing::Values(
        // Shown as 6659.4 % and 2221.4 % against the last bar drawn.
        StepCase{"Table8Row5HasNoFinalValue", {1.5f, -0.9f, 1, 0, -1}, StepEnd::ZeroFinal, 0, 0, 0, 0},
        StepCase{"Table8Row4HasNoFinalValue", {1.5f, -0.9f, 1, -2, 1}, StepEnd::ZeroFinal, 0, 0, 0, 0},
        // s = 1, 1, 0.05, 0.05, 0.9525 …: the first sample is the farthest
        // past s(∞) = 1/1.95.
        StepCase{"PairAt90Degrees",
                 {0, -0.95f, 1, 0, 0},
                 StepEnd::Settles,
                 1 / (1 + W(0.95)),
                 (1 - 1 / (1 + W(0.95))) / (1 / (1 + W(0.95))) * 100,
                 116,
                 1e-9},
        StepCase{"PairNear155Degrees",
                 {F(-1.78333), F(-0.96667), 1, 0, 0},
                 StepEnd::Settles,
                 1 / (1 + W(1.78333) + W(0.96667)),
                 436.3497,
                 263,
                 1e-4},
        StepCase{"AboutOnePercent", {1, -0.3f, 1, 0, 0}, StepEnd::Settles, 1 / W(0.3), 1.1900, 4, 1e-4},
        // 2 − 0.5ⁿ: never past 2; 0.5ⁿ ≤ 0.1 from n = 4 on.
        StepCase{"MonotoneRise", {0.5f, 0, 1, 0, 0}, StepEnd::Settles, 2, 0, 4, 1e-12},
        StepCase{"MonotoneFall", {0.5f, 0, -1, 0, 0}, StepEnd::Settles, -2, 0, 4, 1e-12},
        StepCase{"OvershootBelowZero",
                 {0, -0.95f, -1, 0, 0},
                 StepEnd::Settles,
                 -1 / (1 + W(0.95)),
                 (1 - 1 / (1 + W(0.95))) / (1 / (1 + W(0.95))) * 100,
                 116,
                 1e-9},
        StepCase{"Unstable", {1.1f, 0, 1, 0, 0}, StepEnd::Unstable, 0, 0, 0, 0},
        StepCase{"UnstablePair", {0, -1.1f, 1, 0, 0}, StepEnd::Unstable, 0, 0, 0, 0},
        StepCase{"PoleAtZ1", {1, 0, 1, 0, 0}, StepEnd::PoleOnCircle, 0, 0, 0, 0},
        StepCase{"PairOnTheCircle", {1, -1, 1, 0, 0}, StepEnd::PoleOnCircle, 0, 0, 0, 0},
        // H ≡ 1: s(n) = 1 from the start.
        StepCase{"CancelledPoleAtZ1", {1, 0, 1, -1, 0}, StepEnd::Settles, 1, 0, 0, 1e-12}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

struct ImpulseCase {
  FilterCoefficients filter;
  int count;
  bool cut;
};

class ImpulseMarksTable : public ::testing::TestWithParam<ImpulseCase> {};

// 0.5ⁿ falls below 0.02 at n = 6 and again at n = 7, where the run stops:
// 8 samples. 2ⁿ passes 10⁶ at n = 20 (1048576): 21 samples, cut. A pole on
// the unit circle neither fades nor grows: all 90.
TEST_P(ImpulseMarksTable, CountsTheSamplesShown) {
  ResponseBuffer buffer{};
  const int count = ComputeImpulse(GetParam().filter, buffer);
  const ImpulseMarks marks = MarkImpulse(buffer, count);
  EXPECT_EQ(marks.count, GetParam().count);
  EXPECT_EQ(marks.cut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Filters, ImpulseMarksTable,
                         ::testing::Values(ImpulseCase{{0.5f, 0, 1, 0, 0}, 8, false},
                                           ImpulseCase{{2, 0, 1, 0, 0}, 21, true},
                                           ImpulseCase{{1, 0, 1, 0, 0}, 90, false}));

struct DecibelCase {
  double k, decibels;
};

class DecibelTable : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(DecibelTable, TwentyTimesTheLogarithmDownToTheFloor) {
  EXPECT_NEAR(AmplitudeDecibels(GetParam().k), GetParam().decibels, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Levels, DecibelTable,
                         ::testing::Values(DecibelCase{1, 0}, DecibelCase{10, 20}, DecibelCase{0.1, -20},
                                           DecibelCase{std::sqrt(0.5), -10 * std::log10(2.0)}, DecibelCase{1e-4, -80},
                                           DecibelCase{1e-5, -80}, DecibelCase{0, -80},
                                           DecibelCase{5.7e6, 20 * std::log10(5.7e6)}));

struct ReadoutCase {
  Chart kind;
  ChartSample sample;
  bool decibels;
  const char* text;
};

class ReadoutTable : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutTable, WritesTheSampleInTheReadOutFormat) {
  const ReadoutCase& c = GetParam();
  EXPECT_EQ(ChartReadout(c.kind, c.sample, c.decibels), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ReadoutTable,
    ::testing::Values(ReadoutCase{Chart::Amplitude, {45, 1.234564}, false, "wT = 45°  K(wT) = 1.23456"},
                      ReadoutCase{Chart::Amplitude, {0, -3.0103}, true, "wT = 0°  K = -3.01030 дБ"},
                      ReadoutCase{Chart::Amplitude, {7, 0, true}, false, "wT = 7°  K(wT) = 0"},
                      ReadoutCase{Chart::Amplitude, {7, kDecibelFloor, true}, true, "wT = 7°  K = −∞ дБ"},
                      ReadoutCase{Chart::Phase, {360, -0.000001}, false, "wT = 360°  F(wT) = 0.00000 рад"},
                      ReadoutCase{Chart::Impulse, {3, -0.125}, false, "n = 3  G(nT) = -0.12500"},
                      ReadoutCase{Chart::Step, {89, 1500000}, false, "n = 89  H(nT) = 1500000.00000"}));

struct DataTextCase {
  const char* name;
  Chart kind;
  bool decibels;
  const char* decimalPoint;
  std::vector<ChartSample> samples;
  std::string marks;
  std::string text;
};

void PrintTo(const DataTextCase& c, std::ostream* os) { *os << c.name; }

class DataTextTable : public ::testing::TestWithParam<DataTextCase> {};

TEST_P(DataTextTable, AHeaderRowThenOneRowPerPointThenTheMarks) {
  const DataTextCase& c = GetParam();
  EXPECT_EQ(ChartDataText(c.kind, c.samples, c.decibels, c.decimalPoint, c.marks), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, DataTextTable,
    ::testing::Values(
        DataTextCase{"AmplitudeWithAComma",
                     Chart::Amplitude,
                     false,
                     ",",
                     {{0, 1}, {1, 0, true}, {2, 0.000001}, {360, 12.345678}},
                     "",
                     "wT, °\tK(wT)\n0\t1,00000\n1\t0\n2\t0,00000\n360\t12,34568\n"},
        DataTextCase{"DecibelsWithAPoint",
                     Chart::Amplitude,
                     true,
                     ".",
                     {{0, -3.0103}, {1, kDecibelFloor, true}},
                     "",
                     "wT, °\tK(wT), дБ\n0\t-3.01030\n1\t−∞\n"},
        DataTextCase{"PhaseInRadians", Chart::Phase, false, ",", {{0, -0.5}}, "", "wT, °\tF(wT), рад\n0\t-0,50000\n"},
        DataTextCase{"ImpulseWithMarks",
                     Chart::Impulse,
                     false,
                     ",",
                     {{0, 1}, {1, 0.5}},
                     "Отсчётов: 2",
                     "n\tG(nT)\n0\t1,00000\n1\t0,50000\n\nОтсчётов: 2\n"},
        DataTextCase{"StepEmpty", Chart::Step, false, ",", {}, "", "n\tH(nT)\n"}),
    [](const ::testing::TestParamInfo<DataTextCase>& info) { return std::string(info.param.name); });

// The feedback enters the lab's equation with a plus sign, so the
// denominator's coefficients change sign; each number reads back as the
// stored float.
TEST(CoefficientsForTools, TheStandardFormWithTheSignsTurned) {
  EXPECT_EQ(CoefficientsForTools({1.5f, -0.9f, 1, -2, 1}),
            "% y(n) = b0·x(n) + b1·x(n−1) + b2·x(n−2) + a1·y(n−1) + a2·y(n−2): знаменатель 1 − a1·z⁻¹ − a2·z⁻²\n"
            "b = [1, -2, 1]\na = [1, -1.5, 0.9]\n");
  EXPECT_EQ(CoefficientsForTools({F(-1.78333), 0, F(0.98333), 0, 0}),
            "% y(n) = b0·x(n) + b1·x(n−1) + b2·x(n−2) + a1·y(n−1) + a2·y(n−2): знаменатель 1 − a1·z⁻¹ − a2·z⁻²\n"
            "b = [0.98333, 0, 0]\na = [1, 1.78333, 0]\n");
}

TEST(CoefficientLine, NamesEachCoefficientAsTheSummaryColumnDoes) {
  EXPECT_EQ(CoefficientLine({"1.5", "-0.9", "1.000", "0.000", "-2.000"}),
            "a1 = 1.5     a2 = -0.9     b0 = 1.000     b1 = 0.000     b2 = -2.000");
}

TEST(MarksText, SaysWhatTheChartsShow) {
  AmplitudeMarks lowPass;
  lowPass.kMax = 2;
  lowPass.bandHigh = 41.4096;
  EXPECT_EQ(AmplitudeMarksText(lowPass),
            "Kmax = 2.00000 при wT = 0.00°\nПолоса K ≥ 0.707·Kmax: 0.00° … 41.41°, ширина 41.41°");
  AmplitudeMarks infinite;
  infinite.infiniteAt = {0, 180};
  EXPECT_EQ(AmplitudeMarksText(infinite), "K → ∞ при wT = 0.00° и 180.00°");
  StepMarks settles{StepEnd::Settles, 72, 0.51282, 95.0, 37, true};
  EXPECT_EQ(StepMarksText(settles), "s(∞) = 0.51282\nПеререгулирование: 95.00 %\nУстановление (5 %): n = 37");
  settles.settlingSample = 116;
  EXPECT_EQ(StepMarksText(settles),
            "s(∞) = 0.51282\nПеререгулирование: 95.00 %\nне установилась за 72 отсчётов (в пределах 5 % с n = 116)");
  // A pole 6e-8 inside z = 1: not settled within the horizon the model follows.
  const CrossCoefficients nearOne = CrossFromPixels(116, -56);
  const StepMarks ramp = MarkStep({nearOne.a1, nearOne.a2, 1, 0, 0}, kMaxTimeSamples);
  ASSERT_EQ(ramp.end, StepEnd::Settles);
  EXPECT_FALSE(ramp.proven);
  EXPECT_EQ(StepMarksText(ramp), "s(∞) = " + FormatChartValue(ramp.final) + "\nне установилась за 50000 отсчётов");
  EXPECT_EQ(StepMarksText({StepEnd::ZeroFinal}), "s(∞) = 0\nперерегулирование не определено: s(∞) = 0");
  EXPECT_EQ(StepMarksText({StepEnd::Unstable}), "установившегося значения нет: фильтр неустойчив");
  EXPECT_EQ(StepMarksText({StepEnd::PoleOnCircle}), "установившегося значения нет: полюс на единичной окружности");
  EXPECT_EQ(ImpulseMarksText({8, false}), "Отсчётов: 8");
  EXPECT_EQ(ImpulseMarksText({21, true}), "Отсчётов: 21 (до предела 10⁶)");
}

}  // namespace
}  // namespace lab
