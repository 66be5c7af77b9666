// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's coefficient set, the stability rule and the poles.
//
// Pure arithmetic on 32-bit floats with wider intermediates; no window code,
// so the plane editor and the apply step can share it and tests can run it
// without a display.
#pragma once

#include <array>
#include <string>

namespace lab {

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 − a1·z⁻¹ − a2·z⁻²): the feedback
// coefficients enter the difference equation with a plus sign.
struct FilterCoefficients {
  float a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
};

// π as an 80-bit extended constant, as the reference arithmetic holds it.
inline constexpr long double kPi = 3.14159265358979323851L;

enum class PoleCase { NoPoles, OneReal, TwoReal, ComplexPair };

// Roots of z² − a1·z − a2 = 0. For D ≥ 0, re holds the dominant real pole
// and im is 0; for D < 0, z1 and z2 are 0 and re ± j·im is the pair. phase
// and degrees are 0 when there is no pole to measure (re = im = 0).
struct PoleSet {
  float D, z1, z2, re, im, modulus, phase, degrees;
  PoleCase poleCase;
};

struct CrossCoefficients {
  float a1, a2;
};

// The plane editor's grid: 60 pixel steps per unit; kx to the right of the
// origin, ky upwards.
CrossCoefficients CrossFromPixels(int kx, int ky);

// The stability triangle with corners (0, 1), (−2, −1), (2, −1), edges
// included, evaluated on the stored 32-bit values.
bool IsStable(float a1, float a2);

// Where the plane editor accepts the cross: the stability triangle enlarged
// by 1.2 about the origin, with 1.2 kept in extended precision.
bool InEditRegion(float a1, float a2);

PoleSet ComputePoles(float a1, float a2);

// Fixed-point text with '.' as separator whatever the locale, left-padded
// with blanks to `width`. A value that rounds to zero carries no sign.
std::string FormatFixed(double value, int decimals, int width);

// What the pole group box shows for one pole set. A field that is not shown
// has empty texts; the window leaves a hidden field's label and text as they
// were, since both are written again before it shows.
struct PoleField {
  bool shown = false;
  std::string label;
  std::string text;
};

struct PolePresentation {
  std::string caption;              // of GroupBox3
  std::array<PoleField, 3> fields;  // LabeledEdit6, LabeledEdit7, LabeledEdit8
};

PolePresentation PresentPoles(const PoleSet& poles);

}  // namespace lab
