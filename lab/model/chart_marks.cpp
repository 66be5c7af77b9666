// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/chart_marks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>

namespace lab {
namespace {

using Complex = std::complex<long double>;
using Poly = std::array<long double, 3>;  // p0 + p1·x + p2·x², x = z⁻¹

constexpr long double kDegreesPerRadian = 180.0L / kPi;

// Two decimals for degrees and percent: the marks are exact, so hundredths
// carry information.
std::string Hundredths(double value) { return FormatFixed(value, 2, 1); }

// p divided by (1 − r·x) for r = ±1, where p(r) = 0 (x = 1/r = r).
Poly DivideByRoot(const Poly& p, long double r) { return {p[0], p[1] + r * p[0], 0}; }

bool IsZero(const Poly& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// |p0 + p1·e^−jω + p2·e^−2jω|² as q0 + q1·c + q2·c², c = cos ω, from
// cos 2ω = 2c² − 1.
Poly SquaredMagnitude(const Poly& p) {
  return {p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - 2 * p[0] * p[2], 2 * (p[0] * p[1] + p[1] * p[2]), 4 * p[0] * p[2]};
}

long double At(const Poly& q, long double c) { return (q[2] * c + q[1]) * c + q[0]; }

// The real roots of q0 + q1·c + q2·c² in [−1, 1], by the form that loses no
// digits to cancellation. A discriminant a rounding below zero counts as 0.
std::vector<long double> RootsInRange(const Poly& q) {
  std::vector<long double> roots;
  auto keep = [&roots](long double c) {
    if (std::isfinite(c) && c >= -1 && c <= 1) roots.push_back(c);
  };
  const long double a = q[2], b = q[1], c = q[0];
  if (a == 0) {
    if (b != 0) keep(-c / b);
    return roots;
  }
  long double disc = b * b - 4 * a * c;
  if (disc < 0) {
    if (disc < -1e-15L * (b * b + std::fabs(4 * a * c))) return roots;
    disc = 0;
  }
  const long double s = std::sqrt(disc);
  const long double half = -(b + (b < 0 ? -s : s)) / 2;
  if (half == 0) {
    keep(0);
    return roots;
  }
  keep(half / a);
  keep(c / half);
  return roots;
}

long double Degrees(long double c) { return std::acos(std::clamp(c, -1.0L, 1.0L)) * kDegreesPerRadian; }

}  // namespace

ReducedFilter ReduceFilter(const FilterCoefficients& c) {
  ReducedFilter f;
  f.b = {c.b0, c.b1, c.b2};
  f.d = {1, -static_cast<long double>(c.a1), -static_cast<long double>(c.a2)};
  for (bool cancelled = true; cancelled && !IsZero(f.b);) {
    cancelled = false;
    for (long double r : {1.0L, -1.0L}) {
      // A root of the denominator at z = r and of the numerator there too.
      const bool pole = f.d[0] + r * f.d[1] + f.d[2] == 0;
      const bool zero = f.b[0] + r * f.b[1] + f.b[2] == 0;
      if (pole && zero) {
        f.b = DivideByRoot(f.b, r);
        f.d = DivideByRoot(f.d, r);
        cancelled = true;
        break;
      }
    }
    // A conjugate pair on the circle, 1 + d1·x + x², met by the same pair of
    // zeros: the numerator is b0 times the denominator.
    if (!cancelled && f.d[2] == 1 && f.d[1] * f.d[1] < 4 && f.b[0] != 0 && f.b[1] == f.d[1] * f.b[0] &&
        f.b[2] == f.b[0]) {
      f.b = {f.b[0], 0, 0};
      f.d = {1, 0, 0};
      cancelled = true;
    }
  }
  return f;
}

std::vector<double> PoleDegreesOnCircle(const ReducedFilter& f) {
  // Roots of z² + d1·z + d2 (or z + d1 for a first-order denominator).
  std::vector<double> degrees;
  const long double d1 = f.d[1], d2 = f.d[2];
  if (1 + d1 + d2 == 0) degrees.push_back(0);
  if (d2 == 1 && d1 * d1 < 4) degrees.push_back(static_cast<double>(Degrees(-d1 / 2)));
  if (1 - d1 + d2 == 0) degrees.push_back(180);
  return degrees;
}

std::optional<AmplitudeMarks> MarkAmplitude(const FilterCoefficients& coefficients) {
  const ReducedFilter f = ReduceFilter(coefficients);
  if (IsZero(f.b)) return std::nullopt;
  AmplitudeMarks marks;
  marks.infiniteAt = PoleDegreesOnCircle(f);
  if (marks.Infinite()) return marks;

  const Poly n = SquaredMagnitude(f.b), d = SquaredMagnitude(f.d);
  auto squared = [&](long double c) { return At(n, c) / At(d, c); };
  // N'·D − N·D', the cubic terms cancelling.
  const Poly stationary = {n[1] * d[0] - n[0] * d[1], 2 * (n[2] * d[0] - n[0] * d[2]), n[2] * d[1] - n[1] * d[2]};
  std::vector<long double> candidates = {1, -1};
  // A flat K (N and D proportional) has every point stationary; the ends
  // then speak for it.
  if (!IsZero(stationary)) {
    const std::vector<long double> roots = RootsInRange(stationary);
    candidates.insert(candidates.end(), roots.begin(), roots.end());
  }
  long double highest = 0;
  for (long double c : candidates) highest = std::max(highest, squared(c));
  // Of the candidates equal to the highest up to rounding, the lowest degree.
  long double best = highest, bestC = -2;
  for (long double c : candidates) {
    const long double k2 = squared(c);
    if (k2 >= highest * (1 - 1e-12L) && c > bestC) {
      best = k2;
      bestC = c;
    }
  }
  marks.kMax = static_cast<double>(std::sqrt(best));
  const long double peak = Degrees(bestC);
  marks.maxDegree = static_cast<double>(peak);

  const long double level = best / 2;  // (Kmax/√2)²
  const Poly crossing = {n[0] - level * d[0], n[1] - level * d[1], n[2] - level * d[2]};
  long double low = 0, high = 180;
  for (long double c : RootsInRange(crossing)) {
    const long double w = Degrees(c);
    if (w < peak) low = std::max(low, w);
    if (w > peak) high = std::min(high, w);
  }
  marks.bandLow = static_cast<double>(low);
  marks.bandHigh = static_cast<double>(high);
  return marks;
}

StepMarks MarkStep(const FilterCoefficients& coefficients, int drawn) {
  StepMarks marks;
  marks.drawn = drawn;
  const ReducedFilter f = ReduceFilter(coefficients);
  if (!PoleDegreesOnCircle(f).empty()) {
    marks.end = StepEnd::PoleOnCircle;
    return marks;
  }
  const long double d1 = f.d[1], d2 = f.d[2];
  // Both roots of z² + d1·z + d2 strictly inside the unit circle.
  if (!(std::fabs(d2) < 1 && std::fabs(d1) < 1 + d2)) {
    marks.end = StepEnd::Unstable;
    return marks;
  }
  const long double gain = f.b[0] + f.b[1] + f.b[2];
  if (gain == 0) {
    marks.end = StepEnd::ZeroFinal;
    return marks;
  }
  const long double final = gain / (1 + d1 + d2);
  marks.final = static_cast<double>(final);

  // Two bounds on the rest of e(n) from the state (e(n), e(n−1)). With
  // distinct poles p1, p2 e(m) = α·p1^(m−n) + β·p2^(m−n), so every later
  // sample is at most |α·p1| + |β·p2|: tight, but α and β lose digits as
  // the poles meet. Where they lie within 1e-6 of each other, the companion
  // matrix M of e(n) = −d1·e(n−1) − d2·e(n−2) bounds them instead: C, the
  // largest Frobenius norm (≥ the spectral one) of M^j before the first power
  // K whose norm is at most ½, bounds ‖M^m‖ for every m, as M^(qK + j) =
  // M^j·(M^K)^q.
  const Complex root = std::sqrt(Complex(d1 * d1 - 4 * d2));
  const Complex p1 = (-d1 + root) / 2.0L, p2 = (-d1 - root) / 2.0L;
  const bool modal = std::abs(p1 - p2) > 1e-6L;
  long double matrixBound = 0;
  bool bounded = modal;
  if (!modal) {
    long double m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    for (long j = 0; j < kStepHorizon; ++j) {
      const long double norm = std::sqrt(m00 * m00 + m01 * m01 + m10 * m10 + m11 * m11);
      if (norm <= 0.5L) {
        bounded = true;
        break;
      }
      matrixBound = std::max(matrixBound, norm);
      const long double q00 = -d1 * m00 - d2 * m10, q01 = -d1 * m01 - d2 * m11;
      m10 = m00;
      m11 = m01;
      m00 = q00;
      m01 = q01;
    }
  }
  auto tailBound = [&](long double e, long double previous) {
    if (!modal) return matrixBound * std::sqrt(e * e + previous * previous);
    const long double next = -d1 * e - d2 * previous;
    const Complex alpha = (Complex(next) - p2 * e) / (p1 - p2), beta = (p1 * e - Complex(next)) / (p1 - p2);
    // A margin far above the rounding of α and β.
    return (std::abs(alpha * p1) + std::abs(beta * p2)) * (1 + 1e-9L);
  };

  const long double scale = std::fabs(final);
  const long double direction = final > 0 ? 1 : -1;
  const long double band = kSettlingShare * scale;
  long double y1 = 0, y2 = 0, e1 = 0, excess = 0;
  long lastOutside = -1;
  marks.proven = false;
  for (long n = 0; n < kStepHorizon; ++n) {
    const long double y = -d1 * y1 - d2 * y2 + f.b[0] + (n >= 1 ? f.b[1] : 0) + (n >= 2 ? f.b[2] : 0);
    y2 = y1;
    y1 = y;
    const long double e = y - final;
    excess = std::max(excess, direction * e);
    if (std::fabs(e) > band) lastOutside = n;
    // From n ≥ 1 on the state (e(n), e(n−1)) drives every later sample. The
    // bound costs more than a sample: past the first few hundred it is
    // asked every 64th, which only runs on a little further.
    if (bounded && n >= 1 && (n < 256 || n % 64 == 0)) {
      const long double tail = tailBound(e, e1);
      if (tail <= band && tail <= std::max(excess, 1e-7L * scale)) {
        marks.proven = true;
        break;
      }
    }
    e1 = e;
  }
  marks.overshootPercent = static_cast<double>(excess / scale * 100);
  marks.settlingSample = lastOutside + 1;
  return marks;
}

ImpulseMarks MarkImpulse(const ResponseBuffer& impulse, int count) {
  ImpulseMarks marks;
  marks.count = std::max(count, 0);
  marks.cut = count > 0 && std::fabs(impulse[count - 1]) > kResponseCut;
  return marks;
}

double AmplitudeDecibels(double k) {
  if (!(k > 0)) return kDecibelFloor;
  return std::max(kDecibelFloor, 20.0 * std::log10(k));
}

std::string FormatChartValue(double value) { return FormatFixed(value, 5, 1); }

std::string ChartReadout(Chart kind, const ChartSample& sample, bool decibels) {
  const std::string argument = std::to_string(sample.argument);
  switch (kind) {
    case Chart::Amplitude:
      if (decibels)
        return "wT = " + argument + "°  K = " + (sample.noTransmission ? "−∞" : FormatChartValue(sample.value)) + " дБ";
      return "wT = " + argument + "°  K(wT) = " + (sample.noTransmission ? "0" : FormatChartValue(sample.value));
    case Chart::Phase:
      return "wT = " + argument + "°  F(wT) = " + FormatChartValue(sample.value) + " рад";
    case Chart::Impulse:
      return "n = " + argument + "  G(nT) = " + FormatChartValue(sample.value);
    case Chart::Step:
      return "n = " + argument + "  H(nT) = " + FormatChartValue(sample.value);
  }
  return {};
}

std::string ChartDataText(Chart kind, std::span<const ChartSample> samples, bool decibels,
                          std::string_view decimalPoint, const std::string& marks) {
  std::string text;
  text.reserve(samples.size() * 16 + marks.size() + 32);
  switch (kind) {
    case Chart::Amplitude:
      text += decibels ? "wT, °\tK(wT), дБ\n" : "wT, °\tK(wT)\n";
      break;
    case Chart::Phase:
      text += "wT, °\tF(wT), рад\n";
      break;
    case Chart::Impulse:
      text += "n\tG(nT)\n";
      break;
    case Chart::Step:
      text += "n\tH(nT)\n";
      break;
  }
  for (const ChartSample& s : samples) {
    text += std::to_string(s.argument);
    text += '\t';
    if (s.noTransmission) {
      text += decibels ? "−∞" : "0";
    } else {
      std::string value = FormatChartValue(s.value);
      if (const size_t point = value.find('.'); point != std::string::npos) value.replace(point, 1, decimalPoint);
      text += value;
    }
    text += '\n';
  }
  if (!marks.empty()) {
    text += '\n';
    text += marks;
    if (marks.back() != '\n') text += '\n';
  }
  return text;
}

std::string CoefficientLine(const std::array<std::string, 5>& texts) {
  static const char* const kNames[5] = {"a1", "a2", "b0", "b1", "b2"};
  std::string line;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) line += "     ";
    line += kNames[i];
    line += " = ";
    line += texts[i];
  }
  return line;
}

std::string CoefficientsForTools(const FilterCoefficients& c) {
  auto number = [](float value) {
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc{} ? std::string(text, end) : std::string("0");
  };
  return "% y(n) = b0·x(n) + b1·x(n−1) + b2·x(n−2) + a1·y(n−1) + a2·y(n−2): знаменатель 1 − a1·z⁻¹ − a2·z⁻²\n"
         "b = [" +
         number(c.b0) + ", " + number(c.b1) + ", " + number(c.b2) + "]\na = [1, " + number(-c.a1) + ", " +
         number(-c.a2) + "]\n";
}

std::string AmplitudeMarksText(const AmplitudeMarks& marks) {
  if (marks.Infinite()) {
    std::string text = "K → ∞ при wT = ";
    for (size_t i = 0; i < marks.infiniteAt.size(); ++i) {
      if (i > 0) text += " и ";
      text += Hundredths(marks.infiniteAt[i]) + "°";
    }
    return text;
  }
  return "Kmax = " + FormatChartValue(marks.kMax) + " при wT = " + Hundredths(marks.maxDegree) +
         "°\nПолоса K ≥ 0.707·Kmax: " + Hundredths(marks.bandLow) + "° … " + Hundredths(marks.bandHigh) + "°, ширина " +
         Hundredths(marks.BandWidth()) + "°";
}

std::string StepMarksText(const StepMarks& marks) {
  switch (marks.end) {
    case StepEnd::PoleOnCircle:
      return "установившегося значения нет: полюс на единичной окружности";
    case StepEnd::Unstable:
      return "установившегося значения нет: фильтр неустойчив";
    case StepEnd::ZeroFinal:
      return "s(∞) = 0\nперерегулирование не определено: s(∞) = 0";
    case StepEnd::Settles:
      break;
  }
  std::string text = "s(∞) = " + FormatChartValue(marks.final) + "\n";
  if (!marks.proven) {
    text += "не установилась за " + std::to_string(kStepHorizon) + " отсчётов";
    if (marks.overshootPercent > 0)
      text += "\nПеререгулирование: не менее " + Hundredths(marks.overshootPercent) + " %";
    return text;
  }
  text += "Перерегулирование: " + Hundredths(marks.overshootPercent) + " %\n";
  const std::string drawn = std::to_string(marks.drawn);
  const std::string settling = std::to_string(marks.settlingSample);
  if (marks.settlingSample >= marks.drawn)
    return text + "не установилась за " + drawn + " отсчётов (в пределах 5 % с n = " + settling + ")";
  return text + "Установление (5 %): n = " + settling;
}

std::string ImpulseMarksText(const ImpulseMarks& marks) {
  std::string text = "Отсчётов: " + std::to_string(marks.count);
  if (marks.cut) text += " (до предела 10⁶)";
  return text;
}

}  // namespace lab
