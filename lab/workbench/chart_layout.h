// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the charts lay out what they show: the time responses as one bar per
// sample, filled in groups, the frequency responses as a line, the lines of
// the marks and the place of their box. The geometry is plain points and
// rectangles, tested without a chart; the series only take them.

#include "lab/model/chart_marks.h"
#include "lab/model/charts.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <span>
#include <vector>

QT_BEGIN_NAMESPACE
class QAreaSeries;
QT_END_NAMESPACE

namespace lab {

// Half the width of a bar, in samples; the previous apply's bars are wider,
// so they show on either side of the current ones.
inline constexpr double kHalfBar = 0.3;
inline constexpr double kHalfPreviousBar = 0.4;
// The bars are filled in groups of this many: the fill of one polygon costs
// about the square of the bars it spans per line of pixels, so one polygon of
// 90 tall bars took longer to paint than everything else on the page.
inline constexpr std::size_t kBarsPerGroup = 10;

// The outline of one bar per sample, along the zero line: filled to the zero
// line (the area's lower series), up or down, it gives the bars in one update
// of the chart.
QList<QPointF> BarOutline(std::span<const ChartSample> samples, double halfBar);

// One group of bars, samples [first, last), drawn as the whole row would be:
// after the first group an outline starts at the right edge of the bar
// before, so the zero line runs on between the groups.
struct BarGroup {
  QList<QPointF> outline, zeroLine;
};
BarGroup BarGroupOf(std::span<const ChartSample> samples, std::size_t first, std::size_t last);

// How many groups the bars of `count` samples are filled in.
constexpr std::size_t BarGroupCount(std::size_t count) { return (count + kBarsPerGroup - 1) / kBarsPerGroup; }

// The line through the samples; on the linear scale it joins the
// neighbours of a point with K = 0.
QList<QPointF> Line(std::span<const ChartSample> samples, bool decibels);

// The index of the sample nearest to `argument`, a tie going to the lower
// one; `samples` is not empty and in order of argument.
int NearestSample(std::span<const ChartSample> samples, double argument);

// The lines of the marks, in the chart's values: the band's outline at
// Kmax/√2 down to the axis, with a dot on the maximum, or an upright line
// where K → ∞; s(∞) across the step chart (`count` samples wide). None for a
// chart or a filter without them.
struct MarkLines {
  QList<QPointF> line, point;
};
MarkLines MarkLinesOf(Chart chart, const FilterMarks& marks, std::span<const ChartSample> samples, bool decibels,
                      std::size_t count);

// What a curve covers in the view, to keep the marks' box off it: the span
// between neighbouring points of a line, the whole of a bar. `at` maps a
// value (argument, level) to the view.
template <typename MapToView>
std::vector<QRectF> CoveredBy(std::span<const ChartSample> samples, bool bars, MapToView at) {
  std::vector<QRectF> covered;
  covered.reserve(samples.size());
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const ChartSample& s = samples[k];
    if (bars)
      covered.push_back(QRectF(at(s.argument - kHalfBar, s.value), at(s.argument + kHalfBar, 0)).normalized());
    else if (k + 1 < samples.size())
      covered.push_back(QRectF(at(s.argument, s.value), at(samples[k + 1].argument, samples[k + 1].value))
                            .normalized()
                            .adjusted(-1, -1, 1, 1));
  }
  return covered;
}

// Where a box of `size` hides the least of `covered`: a corner of `plot` or
// the middle of its top or bottom edge, `inset` inside it; the first of
// equals, in the order top right, top left, top middle, then the same below.
QPointF LeastCoveringPlace(const QRectF& plot, const QSizeF& size, const std::vector<QRectF>& covered, qreal inset = 6);

// An area series with its outline and zero line owned by it, in `colour`.
QAreaSeries* MakeBars(const QColor& colour);
// The whole row of bars, or one group of them, into an area series.
void SetBars(QAreaSeries* area, std::span<const ChartSample> samples, double halfBar);
void SetBarGroup(QAreaSeries* area, std::span<const ChartSample> samples, std::size_t first, std::size_t last);

}  // namespace lab
