// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/filter_model.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lab {
namespace {

// Grid offsets as the plane editor produces them: 60 pixels per unit.
struct PoleCaseRow {
  // Pixel offsets on the plane editor's grid, turned into a1 and a2 by CrossFromPixels; for
  // example, kx = 90 and ky = −54 give a1 = 1.5 and a2 = −0.9.
  int kx, ky;
  bool stable;
  PoleCase poleCase;
  std::string caption;
  std::array<PoleField, 3> fields;
};

// A default PoleField: not shown, with empty label and text. This is what PresentPoles leaves in
// every field its case does not set.
const PoleField kHidden{};

class PolePresentationTest : public testing::TestWithParam<PoleCaseRow> {};

// Each row takes the same path as the plane editor: pixels to coefficients, then the stability
// check, the poles, and the text of the group box.
TEST_P(PolePresentationTest, ShowsCaseStabilityAndFieldsAsTheGroupBoxDoes) {
  const PoleCaseRow& row = GetParam();
  const auto [a1, a2] = CrossFromPixels(row.kx, row.ky);
  EXPECT_EQ(IsStable(a1, a2), row.stable);
  const PoleSet poles = ComputePoles(a1, a2);
  EXPECT_EQ(poles.poleCase, row.poleCase);
  const PolePresentation view = PresentPoles(poles);
  EXPECT_EQ(view.caption, row.caption);
  // SCOPED_TRACE names the edit box (6, 7 or 8), so a failed comparison says which field differs.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("LabeledEdit" + std::to_string(6 + i));
    EXPECT_EQ(view.fields[i].shown, row.fields[i].shown);
    EXPECT_EQ(view.fields[i].label, row.fields[i].label);
    EXPECT_EQ(view.fields[i].text, row.fields[i].text);
  }
}

// These must match PresentPoles byte for byte, including the padding blanks on both sides.
const char* const kComplex = "  Компл.-сопряж. полюсы  ";
const char* const kTwoReal = "  Два веществ. полюса  ";
const char* const kOneReal = "  Один веществ. полюс  ";

// Row (30, 42) traced: a1 = 0.5 and a2 = 0.7, so D = 0.25 + 2.8 = 3.05 and √D ≈ 1.746. Then z1 =
// (1.746 + 0.5)/2 ≈ 1.123 and z2 ≈ −0.623. It is unstable because 1 − 0.5 < 0.7. Row (0, 66) is
// unstable only because |a2| = 1.1 exceeds 1.
INSTANTIATE_TEST_SUITE_P(
    LabGrid, PolePresentationTest,
    testing::Values(
        // The start position a1 = 1.5, a2 = −0.9.
        PoleCaseRow{90,
                    -54,
                    true,
                    PoleCase::ComplexPair,
                    kComplex,
                    {PoleField{true, "Zpol =", " 0.750 +/- j0.581"}, PoleField{true, "Модуль Zpol =", " 0.949"},
                     PoleField{true, "Фаза Zpol =", "+/- 0.659    +/- 37.8 °"}}},
        PoleCaseRow{0, 0, true, PoleCase::NoPoles, "  Полюсов нет  ", {kHidden, kHidden, kHidden}},
        // Double pole: no blank before the value.
        PoleCaseRow{60, -15, true, PoleCase::OneReal, kOneReal, {PoleField{true, "Zpol =", "0.500"}, kHidden, kHidden}},
        PoleCaseRow{
            120, -60, true, PoleCase::OneReal, kOneReal, {PoleField{true, "Zpol =", "1.000"}, kHidden, kHidden}},
        PoleCaseRow{
            -60, -15, true, PoleCase::OneReal, kOneReal, {PoleField{true, "Zpol =", "-0.500"}, kHidden, kHidden}},
        PoleCaseRow{30,
                    0,
                    true,
                    PoleCase::TwoReal,
                    kTwoReal,
                    {PoleField{true, "Zpol1 =", "0.500"}, PoleField{true, "Zpol2 =", "0.000"}, kHidden}},
        PoleCaseRow{0,
                    30,
                    true,
                    PoleCase::TwoReal,
                    kTwoReal,
                    {PoleField{true, "Zpol1 =", "0.707"}, PoleField{true, "Zpol2 =", "-0.707"}, kHidden}},
        // arctan(−1) = −π/4, plus π.
        PoleCaseRow{-60,
                    -30,
                    true,
                    PoleCase::ComplexPair,
                    kComplex,
                    {PoleField{true, "Zpol =", " -0.500 +/- j0.500"}, PoleField{true, "Модуль Zpol =", " 0.707"},
                     PoleField{true, "Фаза Zpol =", "+/- 2.356    +/- 135.0 °"}}},
        PoleCaseRow{-90,
                    -54,
                    true,
                    PoleCase::ComplexPair,
                    kComplex,
                    {PoleField{true, "Zpol =", " -0.750 +/- j0.581"}, PoleField{true, "Модуль Zpol =", " 0.949"},
                     PoleField{true, "Фаза Zpol =", "+/- 2.483    +/- 142.2 °"}}},
        // re = 0: the phase is the 32-bit π/2.
        PoleCaseRow{0,
                    -30,
                    true,
                    PoleCase::ComplexPair,
                    kComplex,
                    {PoleField{true, "Zpol =", " 0.000 +/- j0.707"}, PoleField{true, "Модуль Zpol =", " 0.707"},
                     PoleField{true, "Фаза Zpol =", "+/- 1.571    +/- 90.0 °"}}},
        PoleCaseRow{0,
                    60,
                    true,
                    PoleCase::TwoReal,
                    kTwoReal,
                    {PoleField{true, "Zpol1 =", "1.000"}, PoleField{true, "Zpol2 =", "-1.000"}, kHidden}},
        PoleCaseRow{0,
                    66,
                    false,
                    PoleCase::TwoReal,
                    kTwoReal,
                    {PoleField{true, "Zpol1 =", "1.049"}, PoleField{true, "Zpol2 =", "-1.049"}, kHidden}},
        PoleCaseRow{30,
                    42,
                    false,
                    PoleCase::TwoReal,
                    kTwoReal,
                    {PoleField{true, "Zpol1 =", "1.123"}, PoleField{true, "Zpol2 =", "-0.623"}, kHidden}}));

// Expected raw pole values, compared numerically rather than as the rounded text the group box
// shows.
struct PoleValueRow {
  int kx, ky;
  float re, im, modulus, phase, degrees;
};

class PoleValueTest : public testing::TestWithParam<PoleValueRow> {};

// Reference values from the closed forms: re ± j·im = a1/2 ± j·√(−D)/2.
TEST_P(PoleValueTest, MatchesClosedFormToFloatPrecision) {
  const PoleValueRow& row = GetParam();
  const auto [a1, a2] = CrossFromPixels(row.kx, row.ky);
  const PoleSet p = ComputePoles(a1, a2);
  EXPECT_NEAR(p.re, row.re, 1e-6);
  EXPECT_NEAR(p.im, row.im, 1e-6);
  EXPECT_NEAR(p.modulus, row.modulus, 1e-6);
  EXPECT_NEAR(p.phase, row.phase, 1e-6);
  // Degrees are near 100 in size, where a float step is about 1e-5, so they get a looser tolerance
  // than radians.
  EXPECT_NEAR(p.degrees, row.degrees, 1e-4);
}

// Row (−30, 0) takes the a2 == 0 branch: re = a1 = −0.5 and atan(0) = 0. The later rule for re < 0
// and im == 0 then sets the phase to π. Row (0, 30) gives D = 2, so the poles are ±0.707; the tie
// keeps z1, and the phase is atan(0) = 0.
INSTANTIATE_TEST_SUITE_P(ClosedForms, PoleValueTest,
                         testing::Values(
                             // √0.9 = 0.9486833, atan(√1.35/1.5) = 0.6590580.
                             PoleValueRow{90, -54, 0.75f, 0.5809475f, 0.9486833f, 0.6590580f, 37.761243f},
                             PoleValueRow{-90, -54, -0.75f, 0.5809475f, 0.9486833f, 2.4825346f, 142.238757f},
                             PoleValueRow{-60, -30, -0.5f, 0.5f, 0.7071068f, 2.3561945f, 135.0f},
                             // A single negative pole lies on the negative real axis: phase π.
                             PoleValueRow{-30, 0, -0.5f, 0.0f, 0.5f, 3.1415927f, 180.0f},
                             PoleValueRow{0, 30, 0.7071068f, 0.0f, 0.7071068f, 0.0f, 0.0f}));

// a1 = 0 and a2 = −0.5 give D = −2, so re = 0 and im ≈ 0.707. The re == 0 rule stores π/2 rounded
// to float, which this compares exactly.
TEST(ComputePolesTest, PhaseOfAnImaginaryPairIsTheFloatHalfPi) {
  const PoleSet p = ComputePoles(0.0f, -0.5f);
  EXPECT_EQ(p.re, 0.0f);
  EXPECT_EQ(p.phase, 1.5707964f);
}

// The dominant pole is chosen with a strict less-than, so equal magnitudes keep z1.
TEST(ComputePolesTest, TiedMagnitudesMakeTheFirstPoleDominant) {
  const PoleSet p = ComputePoles(0.0f, 0.5f);
  EXPECT_GT(p.re, 0.0f);
  EXPECT_EQ(p.re, p.z1);
  EXPECT_EQ(p.z2, -p.z1);
}

// In exact terms D = (kx² + 240·ky)/3600, which is zero only when kx is a multiple of 60. kx = 0
// is NoPoles, which leaves these four points. This checks that the float computation agrees.
TEST(ComputePolesTest, DoublePoleOccursOnlyAtFourGridPoints) {
  std::vector<std::pair<int, int>> found;
  // 144 = 2 · 1.2 · 60 and 72 = 1.2 · 60, so the scan covers the whole edit region.
  for (int kx = -144; kx <= 144; ++kx) {
    for (int ky = -72; ky <= 72; ++ky) {
      const auto [a1, a2] = CrossFromPixels(kx, ky);
      if (InEditRegion(a1, a2) && ComputePoles(a1, a2).poleCase == PoleCase::OneReal) {
        found.emplace_back(kx, ky);
      }
    }
  }
  // The order is the scan order, with kx ascending, because comparing the vectors is sensitive to
  // order.
  const std::vector<std::pair<int, int>> expected{{-120, -60}, {-60, -15}, {60, -15}, {120, -60}};
  EXPECT_EQ(found, expected);
}

// The main window restores the cross from a1, a2 after a resize; that must
// land on the same pixel, or the coefficients would drift.
TEST(CrossFromPixelsTest, EveryGridPointMapsBackToItsPixel) {
  // The range reaches past the edit region on both axes.
  for (int k = -200; k <= 200; ++k) {
    const auto [a1, a2] = CrossFromPixels(k, -k);
    ASSERT_EQ(std::nearbyint(60.0 * a1), k);
    ASSERT_EQ(std::nearbyint(-60.0 * a2), k);
    // Mapping the recovered pixel again must give the same float bit for bit, not just a nearby
    // value.
    ASSERT_EQ(CrossFromPixels(static_cast<int>(std::nearbyint(60.0 * a1)), 0).a1, a1);
  }
}

struct RegionRow {
  int kx, ky;
  bool stable, editable;
};

class RegionTest : public testing::TestWithParam<RegionRow> {};

TEST_P(RegionTest, DecidesEdgesByTheStoredFloats) {
  const RegionRow& row = GetParam();
  const auto [a1, a2] = CrossFromPixels(row.kx, row.ky);
  EXPECT_EQ(IsStable(a1, a2), row.stable);
  EXPECT_EQ(InEditRegion(a1, a2), row.editable);
}

// Row (142, −71): 1.2 − 2.367 = −1.167 ≥ −1.183 and |a2| ≤ 1.2, so it is editable. At kx = 144,
// 1.2 − 2.4 = −1.2 < −1.183, so it is refused. The region is symmetric in a1, so −144 is refused
// as well.
INSTANTIATE_TEST_SUITE_P(
    Edges, RegionTest,
    testing::Values(RegionRow{30, 30, true, true},    // 0.5 + 0.5 = 1, exact
                    RegionRow{24, 36, false, true},   // stored 0.6 is above 1 − stored 0.4
                    RegionRow{0, 60, true, true},     // apex of the triangle, edge included
                    RegionRow{120, -60, true, true},  // corners
                    RegionRow{-120, -60, true, true}, RegionRow{121, -60, false, true}, RegionRow{0, -61, false, true},
                    RegionRow{30, 42, false, true},   // 0.5, 0.7 accepted on the outer edge
                    RegionRow{24, 48, false, false},  // 0.4, 0.8 refused on the outer edge
                    RegionRow{0, 71, false, true}, RegionRow{0, 72, false, false},  // 72/60 as a float is above 1.2
                    RegionRow{0, -71, false, true}, RegionRow{0, -72, false, false}, RegionRow{142, -71, false, true},
                    RegionRow{144, -71, false, false}, RegionRow{-144, -71, false, false}));

struct FormatRow {
  double value;
  int decimals, width;
  const char* text;
};

class FormatFixedTest : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatFixedTest, WritesFixedPointWithThePoint) {
  const FormatRow& row = GetParam();
  EXPECT_EQ(FormatFixed(row.value, row.decimals, row.width), row.text);
}

// Float literals widen to double before formatting. −0.9f is about −0.8999999762, which still
// rounds to −0.90000. With width 1 there is no padding; 5.0 at width 6 gets three blanks.
INSTANTIATE_TEST_SUITE_P(ReadOuts, FormatFixedTest,
                         testing::Values(FormatRow{1.5f, 5, 1, "1.50000"}, FormatRow{-0.9f, 5, 1, "-0.90000"},
                                         FormatRow{1.0f / 60, 5, 1, "0.01667"},
                                         FormatRow{-71.0f / 60, 5, 1, "-1.18333"}, FormatRow{0.5809475f, 3, 1, "0.581"},
                                         FormatRow{37.761243f, 1, 3, "37.8"}, FormatRow{135.0f, 1, 3, "135.0"},
                                         FormatRow{0.0, 3, 1, "0.000"}, FormatRow{5.0, 1, 6, "   5.0"},
                                         FormatRow{-5.0, 1, 6, "  -5.0"}, FormatRow{12345.678, 2, 1, "12345.68"},
                                         // Rounds to zero: no sign for a value the user reads as 0.
                                         FormatRow{-0.0001, 3, 1, "0.000"}, FormatRow{-0.0, 5, 1, "0.00000"}));

// max_exponent10 is 308 and the value has 309 integer digits, so the text is 1 + 309 + 1 + 5 = 316
// characters. That fits in the 317-character buffer.
TEST(FormatFixedTest, WritesTheLargestDoubleInFull) {
  const std::string text = FormatFixed(-std::numeric_limits<double>::max(), 5, 1);
  EXPECT_EQ(text.size(), 1 + 309 + 1 + 5u);
  EXPECT_EQ(text.substr(0, 4), "-179");
  EXPECT_EQ(text.substr(text.size() - 6), ".00000");
}

// A facet that would make streams write a decimal comma and group digits in threes.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FormatFixedTest, IgnoresAGlobalStreamLocaleWithAComma) {
  // The combined locale has no name, so only the C++ global locale changes and the C locale stays
  // as it was. The next test covers the C side.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const std::string text = FormatFixed(-12345.5, 2, 1);
  // The locale is restored before the check, so a failure does not leave later tests with a comma.
  std::locale::global(saved);
  EXPECT_EQ(text, "-12345.50");
}

TEST(FormatFixedTest, IgnoresACommaLocale) {
  // The first name that setlocale accepts is used; the names differ between systems.
  const char* const names[] = {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8"};
  // The string returned by setlocale may be overwritten by the next call, so it is copied before
  // switching.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool switched = false;
  for (const char* name : names) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      switched = true;
      break;
    }
  }
  // ./kvarto generates ru_RU.UTF-8; without it this test would prove nothing.
  ASSERT_TRUE(switched) << "no locale with a decimal comma is installed";
  const std::string text = FormatFixed(-0.9f, 5, 1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "-0.90000");
}

}  // namespace
}  // namespace lab
