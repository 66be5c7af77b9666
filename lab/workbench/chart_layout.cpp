// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/chart_layout.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QPen>

#include <algorithm>
#include <iterator>

namespace lab {

// Each sample adds four points: up its left edge, across at its value, and down its right edge.
// Neighbouring bars are therefore joined along zero. Example: argument 2, value 5, half 0.3 gives
// (1.7,0) (1.7,5) (2.3,5) (2.3,0). No samples give an empty outline.
QList<QPointF> BarOutline(std::span<const ChartSample> samples, double halfBar) {
  QList<QPointF> outline;
  outline.reserve(4 * static_cast<qsizetype>(samples.size()));
  for (const ChartSample& s : samples) {
    outline.append(QPointF(s.argument - halfBar, 0));
    outline.append(QPointF(s.argument - halfBar, s.value));
    outline.append(QPointF(s.argument + halfBar, s.value));
    outline.append(QPointF(s.argument + halfBar, 0));
  }
  return outline;
}

BarGroup BarGroupOf(std::span<const ChartSample> samples, std::size_t first, std::size_t last) {
  BarGroup group;
  if (first < last) {
    // A later group starts 0.7 before its first argument. That is the right edge of the bar one
    // step before, so the zero line joins the groups. Example: a first argument of 10 starts the
    // group at 9.3. An empty range leaves both lists empty.
    const double start = samples[first].argument - (first > 0 ? 1 - kHalfBar : kHalfBar);
    if (first > 0) group.outline.append(QPointF(start, 0));
    group.outline.append(BarOutline(samples.subspan(first, last - first), kHalfBar));
    group.zeroLine = {QPointF(start, 0), QPointF(samples[last - 1].argument + kHalfBar, 0)};
  }
  return group;
}

QList<QPointF> Line(std::span<const ChartSample> samples, bool decibels) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(samples.size()));
  for (const ChartSample& s : samples)
    if (!s.noTransmission || decibels) points.append(QPointF(s.argument, s.value));
  return points;
}

int NearestSample(std::span<const ChartSample> samples, double argument) {
  // The search finds the first sample at or past `argument`. It steps back when it ran past the
  // end, or when the sample before is no farther away. Example: arguments 0, 1, 2 and 1.5 give
  // index 1.
  auto next = std::lower_bound(samples.begin(), samples.end(), argument,
                               [](const ChartSample& s, double at) { return s.argument < at; });
  if (next == samples.end() ||
      (next != samples.begin() && argument - std::prev(next)->argument <= next->argument - argument))
    --next;
  return static_cast<int>(next - samples.begin());
}

MarkLines MarkLinesOf(Chart chart, const FilterMarks& marks, std::span<const ChartSample> samples, bool decibels,
                      std::size_t count) {
  MarkLines lines;
  if (chart == Chart::Amplitude && marks.amplitude) {
    const AmplitudeMarks& amplitude = *marks.amplitude;
    auto level = [decibels](double k) { return decibels ? AmplitudeDecibels(k) : k; };
    // On the linear scale the lines reach from zero, or from lower if any sample is negative, up
    // to the highest sample. On the decibel scale they start at the lowest sample. With no
    // samples, both ends stay at 0 or kDecibelFloor.
    double bottom = decibels ? kDecibelFloor : 0, top = bottom;
    if (!samples.empty()) {
      if (decibels) bottom = samples.front().value;
      for (const ChartSample& s : samples) {
        bottom = std::min(bottom, s.value);
        top = std::max(top, s.value);
      }
    }
    if (amplitude.Infinite()) {
      for (double at : amplitude.infiniteAt)
        lines.line << QPointF(at, bottom) << QPointF(at, top) << QPointF(at, bottom);
    } else {
      // The threshold is converted to decibels when that scale is shown. Its outline rises at
      // bandLow, runs across at the threshold, and falls at bandHigh.
      const double threshold = level(amplitude.kMax * static_cast<double>(kBandShare));
      lines.line = {QPointF(amplitude.bandLow, bottom), QPointF(amplitude.bandLow, threshold),
                    QPointF(amplitude.bandHigh, threshold), QPointF(amplitude.bandHigh, bottom)};
      lines.point = {QPointF(amplitude.maxDegree, level(amplitude.kMax))};
    }
  } else if (chart == Chart::Step && (marks.step.end == StepEnd::Settles || marks.step.end == StepEnd::ZeroFinal)) {
    const double width = static_cast<double>(count);
    // The line spans half a sample beyond the first and the last of the `count` positions. Any
    // other chart or end leaves both lists empty.
    lines.line = {QPointF(-0.5, marks.step.final), QPointF(width - 0.5, marks.step.final)};
  }
  return lines;
}

QPointF LeastCoveringPlace(const QRectF& plot, const QSizeF& size, const std::vector<QRectF>& covered, qreal inset) {
  const qreal right = plot.right() - inset - size.width(), left = plot.left() + inset;
  const qreal middle = plot.center().x() - size.width() / 2;
  const qreal top = plot.top() + inset, bottom = plot.bottom() - inset - size.height();
  const QPointF places[6] = {{right, top},    {left, top},    {middle, top},
                             {right, bottom}, {left, bottom}, {middle, bottom}};
  // `fewest` < 0 means no place has been scored yet. The strict < keeps the first of equal places.
  // Each covered rectangle the box touches counts as one, whatever its size.
  int best = 0, fewest = -1;
  for (int k = 0; k < 6; ++k) {
    const QRectF area(places[k], size);
    int hidden = 0;
    for (const QRectF& r : covered) hidden += area.intersects(r);
    if (fewest < 0 || hidden < fewest) {
      fewest = hidden;
      best = k;
    }
  }
  return places[best];
}

QAreaSeries* MakeBars(const QColor& colour) {
  auto* outline = new QLineSeries;
  // Without a lower series an area is filled down to the bottom of the
  // plot, which would hide every bar below zero in one block.
  auto* zero = new QLineSeries;
  auto* area = new QAreaSeries(outline, zero);
  outline->setParent(area);  // an area series does not own its outline
  zero->setParent(area);
  area->setColor(colour);
  area->setBorderColor(colour);
  area->setPen(QPen(colour, 1));
  return area;
}

void SetBars(QAreaSeries* area, std::span<const ChartSample> samples, double halfBar) {
  QList<QPointF> line;
  // The zero line runs from the first bar's left edge to the last bar's right edge. No samples
  // clear both series.
  if (!samples.empty())
    line = {QPointF(samples.front().argument - halfBar, 0), QPointF(samples.back().argument + halfBar, 0)};
  area->lowerSeries()->replace(line);
  area->upperSeries()->replace(BarOutline(samples, halfBar));
}

void SetBarGroup(QAreaSeries* area, std::span<const ChartSample> samples, std::size_t first, std::size_t last) {
  // Empty lists from an empty range clear the series.
  const BarGroup group = BarGroupOf(samples, first, last);
  area->lowerSeries()->replace(group.zeroLine);
  area->upperSeries()->replace(group.outline);
}

}  // namespace lab
