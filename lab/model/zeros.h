// SPDX-License-Identifier: GPL-3.0-or-later
// The zeros of the filter's numerator b0 + b1·z⁻¹ + b2·z⁻², i.e. the finite
// roots of b0·z² + b1·z + b2, for the z-plane's zero markers.
#pragma once

#include <array>

namespace lab {

// Up to two finite zeros, each re + j·im. With b0 = 0 the degree drops: one
// finite zero −b2/b1 when b1 ≠ 0 (the other lies at infinity), none when
// b1 = 0 too (all at infinity, or with b2 = 0 no polynomial at all). A
// complex pair is stored as re ± j·im with im > 0 first.
struct ZeroSet {
  int count = 0;
  std::array<float, 2> re{}, im{};
};

ZeroSet ComputeZeros(float b0, float b1, float b2);

// The zeros the z-plane marks: those of ComputeZeros, but none for a
// numerator of b0 alone (b1 = b2 = 0). Its double root at z = 0 shapes
// nothing, just as a1 = a2 = 0 counts as no poles rather than two at 0; and
// the starting entries b = 1, 0, 0 leave the plane as it always was.
ZeroSet MarkedZeros(float b0, float b1, float b2);

}  // namespace lab
