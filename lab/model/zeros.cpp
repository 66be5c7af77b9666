// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/zeros.h"

#include "lab/model/rounding.h"

#include <cmath>

namespace lab {

ZeroSet ComputeZeros(float b0, float b1, float b2) {
  ZeroSet zeros;
  const long double a = b0, b = b1, c = b2;
  if (a == 0) {
    if (b == 0) return zeros;
    zeros.count = 1;
    zeros.re[0] = f32(-c / b);
    // −0 would only differ in print; keep the plane's zero unsigned.
    if (zeros.re[0] == 0) zeros.re[0] = 0;
    return zeros;
  }
  zeros.count = 2;
  const long double d = b * b - 4 * a * c;
  if (d < 0) {
    zeros.re = {f32(-b / (2 * a)), f32(-b / (2 * a))};
    const float im = f32(std::sqrt(-d) / (2 * std::fabs(a)));
    zeros.im = {im, -im};
  } else if (b == 0) {
    // ±√(−c/a), with nothing to cancel.
    const float r = f32(std::sqrt(d) / (2 * std::fabs(a)));
    zeros.re = {r, -r};
  } else {
    // The root away from cancellation first, the other from the product of
    // the roots c/a, so neither loses digits when b² ≫ 4ac.
    const long double q = -(b + std::copysign(std::sqrt(d), b)) / 2;
    zeros.re = {f32(q / a), f32(c / q)};
  }
  for (float& re : zeros.re)
    if (re == 0) re = 0;
  for (float& im : zeros.im)
    if (im == 0) im = 0;
  return zeros;
}

ZeroSet MarkedZeros(float b0, float b1, float b2) {
  if (b1 == 0 && b2 == 0) return {};
  return ComputeZeros(b0, b1, b2);
}

}  // namespace lab
