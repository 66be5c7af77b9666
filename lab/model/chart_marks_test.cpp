#include "lab/model/chart_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace lab {
namespace {

constexpr double kDegree = kPi / 180;

ResponseBuffer Curve(const std::function<double(int)>& k) {
  ResponseBuffer buffer{};
  for (int i = 0; i < kFrequencyPoints; ++i) buffer[i] = static_cast<float>(k(i));
  return buffer;
}

ResponseBuffer Amplitude(const FilterCoefficients& c) {
  ResponseBuffer buffer{};
  ComputeAmplitude(c, buffer);
  return buffer;
}

// The band edge of the first-order section 1 / (1 − a·z⁻¹) with 0 < a < 1,
// solved by hand: |1 − a·e^(−jw)|² = 1 − 2a·cos w + a² equals
// (1 − a)² / 0.707² where K falls to 0.707 of its maximum 1 / (1 − a).
double FirstOrderEdge(double a) {
  const double share = kBandShare;
  return std::acos((1 + a * a - (1 - a) * (1 - a) / (share * share)) / (2 * a)) / kDegree;
}

struct AmplitudeCase {
  const char* name;
  ResponseBuffer k;
  float kMax;
  int maxDegree;
  double low, high;
  bool lowAtEdge, highAtEdge;
  // Hand-made piecewise-linear curves are met exactly by the linear
  // interpolation; a filter's curve bends between whole degrees, and over one
  // degree that bend moves a crossing by well under 0.05°.
  double tolerance;
};

void PrintTo(const AmplitudeCase& c, std::ostream* os) { *os << c.name; }

class AmplitudeMarksTable : public ::testing::TestWithParam<AmplitudeCase> {};

TEST_P(AmplitudeMarksTable, FindsTheMaximumAndTheBandAroundIt) {
  const AmplitudeCase& c = GetParam();
  const std::optional<AmplitudeMarks> marks = MarkAmplitude(c.k);
  ASSERT_TRUE(marks.has_value());
  EXPECT_FLOAT_EQ(marks->kMax, c.kMax);
  EXPECT_EQ(marks->maxDegree, c.maxDegree);
  EXPECT_NEAR(marks->bandLow, c.low, c.tolerance);
  EXPECT_NEAR(marks->bandHigh, c.high, c.tolerance);
  EXPECT_NEAR(marks->BandWidth(), c.high - c.low, 2 * c.tolerance);
  EXPECT_EQ(marks->lowAtEdge, c.lowAtEdge);
  EXPECT_EQ(marks->highAtEdge, c.highAtEdge);
}

const double kLowPassEdge = FirstOrderEdge(0.5);  // 41.42°

INSTANTIATE_TEST_SUITE_P(
    Curves, AmplitudeMarksTable,
    ::testing::Values(
        // A triangle on 100°, falling to 0 at ±50°: 0.707 at ±14.65°.
        AmplitudeCase{"triangle", Curve([](int i) { return std::max(0.0, 1 - std::abs(i - 100) / 50.0); }), 1, 100,
                      100 - 50 * (1 - kBandShare), 100 + 50 * (1 - kBandShare), false, false, 1e-5},
        // Rising to its maximum at 360°: the band ends at the edge.
        AmplitudeCase{"rising", Curve([](int i) { return i / 360.0; }), 1, 360, 360 * kBandShare, 360, false, true,
                      1e-4},
        // Two equal peaks: the lower wT is marked, and its own band.
        AmplitudeCase{"two peaks", Curve([](int i) {
                        return std::max({0.0, 2 - std::abs(i - 60) / 10.0, 2 - std::abs(i - 240) / 10.0});
                      }),
                      2, 60, 60 - 20 * (1 - kBandShare), 60 + 20 * (1 - kBandShare), false, false, 1e-5},
        // Flat: every degree is a maximum; the band is the whole chart.
        AmplitudeCase{"flat", Amplitude({0, 0, 1, 0, 0}), 1, 0, 0, 360, true, true, 0},
        // Low-pass 1 / (1 − 0.5·z⁻¹): Kmax = 2 at 0° (and again at 360°).
        AmplitudeCase{"low-pass", Amplitude({0.5f, 0, 1, 0, 0}), 2, 0, 0, kLowPassEdge, true, false, 0.05},
        // High-pass 1 / (1 + 0.5·z⁻¹): the low-pass turned by 180°.
        AmplitudeCase{"high-pass", Amplitude({-0.5f, 0, 1, 0, 0}), 2, 180, 360 - (180 + kLowPassEdge),
                      180 + kLowPassEdge, false, false, 0.05},
        // A pole on the unit circle at 0°, as 1 / (1 − z⁻¹) has it where the
        // denominator is exactly 0: K(0°) is infinite (−1, not drawn) and
        // belongs to the band; the drawn maximum is at 1°, K = 1/(2·sin 0.5°),
        // and the band's far edge lies where the line from 1° to 2° crosses
        // 0.707 of it, K(2°) being 1/(2·sin 1°).
        AmplitudeCase{"infinite at 0°", Curve([](int i) {
                        return i == 0 ? -1 : i <= 180 ? 1 / (2 * std::sin(i * 0.5 * kDegree)) : 0;
                      }),
                      static_cast<float>(1 / (2 * std::sin(0.5 * kDegree))), 1, 0,
                      1 + (1 - kBandShare) / (1 - std::sin(0.5 * kDegree) / std::sin(1 * kDegree)), true, false,
                      1e-3}));

// The model's own 1 / (1 − z⁻¹): its 360° is not exactly 2π in float, so K
// there is finite and huge (about 5.7e6) and is the maximum, with a band a
// fraction of a degree wide at the right edge.
TEST(AmplitudeMarks, APoleOnTheCircleMarksItsSpike) {
  const ResponseBuffer k = Amplitude({1, 0, 1, 0, 0});
  const std::optional<AmplitudeMarks> marks = MarkAmplitude(k);
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->maxDegree, 360);
  EXPECT_GT(marks->kMax, 5e6);
  EXPECT_TRUE(marks->highAtEdge);
  EXPECT_FALSE(marks->lowAtEdge);
  EXPECT_NEAR(marks->bandLow, 360 - (1 - kBandShare), 1e-3);
}

// The resonance of 1 / (1 − 1.5·z⁻¹ + 0.9·z⁻²), poles at ±37.8°: its mirror
// image at 322° rounds a little higher (by about 1e-6 of it), yet the mark
// goes to the lower one; a peak truly higher by 1e-3 wins wherever it is.
TEST(AmplitudeMarks, MirrorImagesOfOneResonanceAreOneMaximum) {
  const ResponseBuffer k = Amplitude({1.5f, -0.9f, 1, 0, 0});
  ASSERT_GT(k[322], k[38]);
  const std::optional<AmplitudeMarks> marks = MarkAmplitude(k);
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->maxDegree, 38);
  EXPECT_EQ(marks->kMax, k[38]);
  EXPECT_LT(marks->bandLow, 38);
  EXPECT_GT(marks->bandHigh, 38);
  const ResponseBuffer uneven = Curve([](int i) {
    return std::max({0.0, 1 - std::abs(i - 60) / 10.0, 1.001 - std::abs(i - 240) / 10.0});
  });
  EXPECT_EQ(MarkAmplitude(uneven)->maxDegree, 240);
}

TEST(AmplitudeMarks, NoneWithoutAnythingDrawn) {
  EXPECT_FALSE(MarkAmplitude(Amplitude({0.5f, 0, 0, 0, 0})).has_value());  // Kmax = 0
  EXPECT_FALSE(MarkAmplitude(Curve([](int) { return -1; })).has_value());
}

struct StepCase {
  const char* name;
  std::vector<float> samples;
  float last;
  bool cut;
  std::optional<double> overshoot;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepMarksTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepMarksTable, TakesTheLastValueAndTheOvershootBeyondIt) {
  const StepCase& c = GetParam();
  ResponseBuffer buffer{};
  std::copy(c.samples.begin(), c.samples.end(), buffer.begin());
  const std::optional<StepMarks> marks = MarkStep(buffer, static_cast<int>(c.samples.size()));
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->count, static_cast<int>(c.samples.size()));
  EXPECT_EQ(marks->last, c.last);
  EXPECT_EQ(marks->cut, c.cut);
  ASSERT_EQ(marks->overshootPercent.has_value(), c.overshoot.has_value());
  if (c.overshoot) {
    EXPECT_NEAR(*marks->overshootPercent, *c.overshoot, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Responses, StepMarksTable,
                         ::testing::Values(StepCase{"overshoot by a fifth", {0.5f, 1.2f, 1}, 1, false, 20.0},
                                           StepCase{"monotone rise", {1, 1.5f, 1.75f, 1.875f}, 1.875f, false, 0.0},
                                           StepCase{"settles below zero", {-0.5f, -1.5f, -1}, -1, false, 50.0},
                                           // Above the last value on the far side of zero is no overshoot.
                                           StepCase{"negative with a positive start", {0.75f, -1}, -1, false, 0.0},
                                           StepCase{"ends on zero", {1, -1, 0}, 0, false, std::nullopt},
                                           StepCase{"cut at the bound", {1, 1000, 2e6f}, 2e6f, true, std::nullopt}));

// 1 / (1 + 0.25·z⁻²): h = 1, 0, −1/4, 0, 1/16, 0, −1/64 and the run stops
// there (two samples below 0.02); the step is the partial sums, its last
// value 1 − 1/4 + 1/16 − 1/64 = 0.796875 and its peak the first sample, 1.
TEST(StepMarks, ASecondOrderResponseFromTheModel) {
  ResponseBuffer buffer{};
  const int count = ComputeStep({0, -0.25f, 1, 0, 0}, buffer);
  const std::optional<StepMarks> marks = MarkStep(buffer, count);
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->count, 7);
  EXPECT_EQ(marks->last, 0.796875f);
  ASSERT_TRUE(marks->overshootPercent.has_value());
  EXPECT_NEAR(*marks->overshootPercent, (1 - 0.796875) / 0.796875 * 100, 1e-4);
}

TEST(StepMarks, AnUnstableRunIsCutAndHasNoOvershoot) {
  ResponseBuffer buffer{};
  const int count = ComputeStep({2, 0, 1, 0, 0}, buffer);
  const std::optional<StepMarks> marks = MarkStep(buffer, count);
  ASSERT_TRUE(marks.has_value());
  EXPECT_TRUE(marks->cut);
  EXPECT_GT(std::fabs(marks->last), kResponseCut);
  EXPECT_FALSE(marks->overshootPercent.has_value());
}

TEST(StepMarks, NoneWithoutSamples) { EXPECT_FALSE(MarkStep(ResponseBuffer{}, 0).has_value()); }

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
  ChartKind kind;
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
    ::testing::Values(ReadoutCase{ChartKind::Amplitude, {45, 1.234564}, false, "wT = 45°  K(wT) = 1.23456"},
                      ReadoutCase{ChartKind::Amplitude, {0, -3.0103}, true, "wT = 0°  K = -3.01030 дБ"},
                      ReadoutCase{ChartKind::Phase, {360, -0.000001}, false, "wT = 360°  F(wT) = 0.00000"},
                      ReadoutCase{ChartKind::Impulse, {3, -0.125}, false, "n = 3  G(nT) = -0.12500"},
                      ReadoutCase{ChartKind::Step, {89, 1500000}, false, "n = 89  H(nT) = 1500000.00000"}));

TEST(ChartDataText, OneLinePerPointWithATab) {
  const ChartSample samples[] = {{0, 1}, {1, -0.5}, {2, 0.000001}, {360, 12.345678}};
  EXPECT_EQ(ChartDataText(samples), "0\t1.00000\n1\t-0.50000\n2\t0.00000\n360\t12.34568\n");
  EXPECT_EQ(ChartDataText({}), "");
}

TEST(CoefficientLine, NamesEachCoefficientAsTheSummaryColumnDoes) {
  EXPECT_EQ(CoefficientLine({"1.5", "-0.9", "1.000", "0.000", "-2.000"}),
            "a1 = 1.5     a2 = -0.9     b0 = 1.000     b1 = 0.000     b2 = -2.000");
}

TEST(MarksText, SaysWhatTheChartsShow) {
  EXPECT_EQ(AmplitudeMarksText({2, 0, 0, 41.42, true, false}),
            "Kmax = 2.00000 при wT = 0°\nПолоса K ≥ 0.707·Kmax: 0.0° … 41.4°, ширина 41.4°");
  EXPECT_EQ(StepMarksText({7, 0.796875f, false, 25.49}), "Последнее значение: 0.79688\nПеререгулирование: 25.5 %");
  EXPECT_EQ(StepMarksText({21, 2e6f, true, std::nullopt}),
            "Последнее значение: 2000000.00000 (предел 10⁶)\nПеререгулирование: не определено");
  EXPECT_EQ(ImpulseMarksText({8, false}), "Отсчётов: 8");
  EXPECT_EQ(ImpulseMarksText({21, true}), "Отсчётов: 21 (до предела 10⁶)");
}

}  // namespace
}  // namespace lab
