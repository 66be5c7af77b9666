// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/filter_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "lab/model/rounding.h"

namespace lab {
namespace {

// 1.2 is not a float; keeping it wide lets the 32-bit rounding of a1 and a2
// alone decide the points on the slanted edges.
constexpr long double kEditBound = 1.2L;

std::string F3(float x) { return FormatFixed(x, 3, 1); }

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace

CrossCoefficients CrossFromPixels(int kx, int ky) {
  return {static_cast<float>(static_cast<double>(kx) / 60.0), static_cast<float>(static_cast<double>(ky) / 60.0)};
}

bool IsStable(float a1, float a2) {
  const long double x = a1, y = a2;
  return 1.0L - std::fabs(x) >= y && std::fabs(y) <= 1.0L;
}

bool InEditRegion(float a1, float a2) {
  const long double x = a1, y = a2;
  return kEditBound - std::fabs(x) >= y && std::fabs(y) <= kEditBound;
}

PoleSet ComputePoles(float a1, float a2) {
  PoleSet p{};
  const long double x = a1;
  if (a2 == 0) {
    // First order: one pole at a1, the other at the origin.
    p.D = f32(x * x);
    p.z1 = a1;
    p.re = a1;
  } else {
    // With a2 > 0 the discriminant is positive, so only a2 < 0 can give a pair.
    p.D = f32(x * x + 4.0L * a2);
    if (p.D >= 0) {
      const long double root = std::sqrt(static_cast<long double>(p.D));
      p.z1 = f32((root + x) / 2);
      p.z2 = f32((x - root) / 2);
    } else {
      p.re = f32(x / 2);
      p.im = f32(std::sqrt(-static_cast<long double>(p.D)) / 2);
    }
  }
  if (p.D >= 0) p.re = std::fabs(p.z1) < std::fabs(p.z2) ? p.z2 : p.z1;

  const long double re = p.re, im = p.im;
  p.modulus = f32(std::sqrt(re * re + im * im));

  // The rules apply one after another, each seeing the previous result.
  p.phase = 0;
  if (p.re != 0) p.phase = f32(std::atan(im / re));
  if (p.re == 0 && p.im != 0) p.phase = f32(kPi / 2);
  if (p.re < 0 && p.im == 0) p.phase = f32(kPi);
  if (p.re < 0 && p.im > 0) p.phase = f32(p.phase + kPi);
  p.degrees = f32(180.0L * p.phase / kPi);

  if (a1 == 0 && a2 == 0) {
    p.poleCase = PoleCase::NoPoles;
  } else if (p.D == 0) {
    p.poleCase = PoleCase::OneReal;
  } else if (p.D > 0) {
    p.poleCase = PoleCase::TwoReal;
  } else {
    p.poleCase = PoleCase::ComplexPair;
  }
  return p;
}

std::string FormatFixed(double value, int decimals, int width) {
  // to_chars ignores the locale; a process running under a comma locale
  // must still show points.
  decimals = std::max(decimals, 0);
  // Room for the largest double written out in full, its sign and point.
  std::string text(std::numeric_limits<double>::max_exponent10 + decimals + 4, '\0');
  const auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(ec == std::errc{} ? end - text.data() : 0);
  if (text.size() > 1 && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);  // "-0.000" would read as a sign where there is none
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

PolePresentation PresentPoles(const PoleSet& poles) {
  PolePresentation view;
  auto& [first, second, third] = view.fields;
  switch (poles.poleCase) {
    case PoleCase::NoPoles:
      view.caption = "  Полюсов нет  ";
      break;
    case PoleCase::OneReal:
      view.caption = "  Один веществ. полюс  ";
      first = {true, "Zpol =", F3(poles.re)};
      break;
    case PoleCase::TwoReal:
      view.caption = "  Два веществ. полюса  ";
      first = {true, "Zpol1 =", F3(poles.z1)};
      second = {true, "Zpol2 =", F3(poles.z2)};
      break;
    case PoleCase::ComplexPair:
      view.caption = "  Компл.-сопряж. полюсы  ";
      first = {true, "Zpol =", Join({" ", F3(poles.re), " +/- j", F3(poles.im)})};
      second = {true, "Модуль Zpol =", Join({" ", F3(poles.modulus)})};
      third = {true,
               "Фаза Zpol =", Join({"+/- ", F3(poles.phase), "    +/- ", FormatFixed(poles.degrees, 1, 3), " °"})};
      break;
  }
  return view;
}

}  // namespace lab
