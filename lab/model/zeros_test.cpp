// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/zeros.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lab {
namespace {

// The expected zeros were worked out apart from the code, in 50-digit decimal
// arithmetic on the float values of b0, b1, b2. A stored zero is that value
// rounded to float, so it may differ from it by one rounding: a relative
// 2^-23 (two units in the last place), and 1e-30 absolute for a zero at 0.
bool Near(float got, double expected) {
  return std::fabs(got - expected) <= std::ldexp(std::fabs(expected), -23) + 1e-30;
}

struct ZerosRow {
  std::string name;
  float b0, b1, b2;
  std::vector<std::complex<double>> zeros;  // in any order
};

class ComputeZerosTest : public testing::TestWithParam<ZerosRow> {};

TEST_P(ComputeZerosTest, FindsTheFiniteRootsOfTheNumerator) {
  const ZerosRow& row = GetParam();
  const ZeroSet got = ComputeZeros(row.b0, row.b1, row.b2);
  ASSERT_EQ(got.count, static_cast<int>(row.zeros.size()));
  std::vector<bool> used(row.zeros.size(), false);
  for (int i = 0; i < got.count; ++i) {
    SCOPED_TRACE("zero " + std::to_string(got.re[i]) + " + j" + std::to_string(got.im[i]));
    bool matched = false;
    for (size_t k = 0; k < row.zeros.size() && !matched; ++k)
      if (!used[k] && Near(got.re[i], row.zeros[k].real()) && Near(got.im[i], row.zeros[k].imag()))
        used[k] = matched = true;
    EXPECT_TRUE(matched);
  }
  // A complex pair is conjugate, the upper zero first.
  if (got.count == 2 && got.im[0] != 0) {
    EXPECT_GT(got.im[0], 0);
    EXPECT_EQ(got.re[0], got.re[1]);
    EXPECT_EQ(got.im[0], -got.im[1]);
  }
}

using C = std::complex<double>;

INSTANTIATE_TEST_SUITE_P(
    Numerators, ComputeZerosTest,
    testing::Values(
        ZerosRow{"PassThrough", 1, 0, 0, {C(0, 0), C(0, 0)}}, ZerosRow{"RealPair", 1, 0, -1, {C(1, 0), C(-1, 0)}},
        ZerosRow{"ImaginaryPair", 1, 0, 1, {C(0, 1), C(0, -1)}},
        ZerosRow{"DoubleRoot", 1, -1, 0.25f, {C(0.5, 0), C(0.5, 0)}},
        ZerosRow{"DoubleRootOnTheCircle", 1, 2, 1, {C(-1, 0), C(-1, 0)}},
        ZerosRow{"NegativeLeading", -1, 0, 4, {C(2, 0), C(-2, 0)}},
        ZerosRow{"ScaledReal", 0.5f, -1.5f, 1, {C(2, 0), C(1, 0)}},
        ZerosRow{"ComplexPair", 1, 1, 0.5f, {C(-0.5, 0.5), C(-0.5, -0.5)}},
        ZerosRow{"ComplexPairInexact", 1, -1.5f, 0.9f, {C(0.75, 0.580947481411308), C(0.75, -0.580947481411308)}},
        // b1² ≫ 4·b0·b2: the small root must keep its digits.
        ZerosRow{"FarApart", 0.001f, 9.999f, 0.001f, {C(-0.00010001001079500881, 0), C(-9998.999020705105, 0)}},
        ZerosRow{"NearTheCircle", 9.999f, -0.001f, -9.999f, {C(1.0000500062551476, 0), C(-0.9999499962453529, 0)}},
        ZerosRow{"SmallInexact", 0.003f, 0.007f, -0.005f, {C(0.5733843947595907, 0), C(-2.9067177798330666, 0)}},
        // b0 = 0: one finite zero, the other at infinity.
        ZerosRow{"FirstOrder", 0, 2, 1, {C(-0.5, 0)}}, ZerosRow{"FirstOrderAtTheOrigin", 0, 1, 0, {C(0, 0)}},
        // b0 = b1 = 0: nothing finite, or no polynomial at all.
        ZerosRow{"PureDelay", 0, 0, 1, {}}, ZerosRow{"AllZero", 0, 0, 0, {}}),
    [](const testing::TestParamInfo<ZerosRow>& info) { return info.param.name; });

TEST(ComputeZeros, AZeroAtTheOriginCarriesNoSign) {
  const ZeroSet first = ComputeZeros(0, 1, 0);
  ASSERT_EQ(first.count, 1);
  EXPECT_FALSE(std::signbit(first.re[0]));
  const ZeroSet pair = ComputeZeros(-1, 0, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(std::signbit(pair.re[i]));
    EXPECT_FALSE(std::signbit(pair.im[i]));
  }
}

// The plane marks what ComputeZeros finds, except for b0 alone.
TEST(MarkedZeros, LeaveOutOnlyTheDoubleZeroOfBZeroAlone) {
  EXPECT_EQ(MarkedZeros(1, 0, 0).count, 0);
  EXPECT_EQ(MarkedZeros(-2.5f, 0, 0).count, 0);
  EXPECT_EQ(MarkedZeros(0, 0, 0).count, 0);
  const ZeroSet origin = MarkedZeros(1, 0.5f, 0);  // z = 0 beside z = −0.5
  ASSERT_EQ(origin.count, 2);
  EXPECT_EQ(std::min(origin.re[0], origin.re[1]), -0.5f);
  EXPECT_EQ(std::max(origin.re[0], origin.re[1]), 0.0f);
  EXPECT_EQ(MarkedZeros(1, 0, 0.25f).count, 2);
  EXPECT_EQ(MarkedZeros(0, 2, 1).count, 1);
}

}  // namespace
}  // namespace lab
