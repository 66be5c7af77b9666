// SPDX-License-Identifier: GPL-3.0-or-later
// The lab program's hot paths inside the real window: the whole apply step
// (count, convert, compute, fill the four series), a chart page brought up
// after an apply, the read-out under the mouse, the plane's redraw, the
// scheme's paint and the about window's fade-in.
#include "lab/main/main_window.h"
#include "lab/model/charts.h"
#include "lab/shell/about_window.h"
#include "lab/workbench/scheme_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>

namespace {

lab::MainWindow& Window() {
  static lab::LabSession session;
  static lab::MainWindow* window = [] {
    auto* w = new lab::MainWindow(session);
    w->show();
    QApplication::processEvents();
    return w;
  }();
  return *window;
}

// Moves the cross outside the timing, alternating between two filters whose
// responses differ in every value and in length, as successive applies of a
// brigade do.
void MoveToTheOtherFilter(benchmark::State& state, lab::MainWindow& window, bool& other) {
  state.PauseTiming();
  window.Plane.MoveCross(other ? 12 : -12, other ? -6 : 6);
  window.RedrawPlane();
  other = !other;
  state.ResumeTiming();
}

void BM_ApplyStep(benchmark::State& state) {
  lab::MainWindow& window = Window();
  bool other = false;
  for (auto _ : state) {
    MoveToTheOtherFilter(state, window, other);
    window.ApplyEntries();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyStep)->Unit(benchmark::kMicrosecond);

// What the apply step leaves for later: laying out all four charts, as when
// the brigade brings up each chart page once.
void BM_ApplyAndLayOutAllCharts(benchmark::State& state) {
  lab::MainWindow& window = Window();
  bool other = false;
  for (auto _ : state) {
    MoveToTheOtherFilter(state, window, other);
    window.ApplyEntries();
    lab::ChartPages& charts = window.Charts();
    benchmark::DoNotOptimize(charts.Series1());
    benchmark::DoNotOptimize(charts.Series2());
    benchmark::DoNotOptimize(charts.Series3());
    benchmark::DoNotOptimize(charts.Series4());
  }
}
BENCHMARK(BM_ApplyAndLayOutAllCharts)->Unit(benchmark::kMicrosecond);

// A chart page brought up after an apply (F4..F7), to its painted frame at
// the window's design size, with its marks shown or not. The apply lays the
// hidden pages out in the turns of the event loop that follow it, before any
// key can reach the window; what is left is bringing the page up and
// painting it.
void ShowChartPageAfterApply(benchmark::State& state, bool marks) {
  lab::MainWindow& window = Window();
  const int chart = static_cast<int>(state.range(0));
  if (marks) window.Charts().SetMarksShown(chart, true);
  bool other = false;
  for (auto _ : state) {
    state.PauseTiming();
    window.HandleHotKey(Qt::Key_F3);
    window.Plane.MoveCross(other ? 12 : -12, other ? -6 : 6);
    other = !other;
    window.ApplyEntries();
    // What the event loop does before the brigade can press a key.
    for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
    state.ResumeTiming();
    // The page comes up and the window paints it, as the event loop would.
    window.HandleHotKey(Qt::Key_F4 + chart);
    QApplication::sendPostedEvents();
  }
  window.HandleHotKey(Qt::Key_F3);
  if (marks) window.Charts().SetMarksShown(chart, false);
}

void BM_ShowChartPageAfterApply(benchmark::State& state) { ShowChartPageAfterApply(state, false); }
BENCHMARK(BM_ShowChartPageAfterApply)->DenseRange(0, lab::kChartCount - 1)->Unit(benchmark::kMicrosecond);

// The same with the marks shown on every chart that has them: their lines,
// their box placed clear of the curve, and the line at s(∞). Goal: 3 ms.
void BM_ShowChartPageWithMarksAfterApply(benchmark::State& state) { ShowChartPageAfterApply(state, true); }
BENCHMARK(BM_ShowChartPageWithMarksAfterApply)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (lab::Chart chart : lab::kCharts)
        if (lab::TraitsOf(chart).marks) b->Arg(static_cast<int64_t>(lab::IndexOf(chart)));
    })
    ->Unit(benchmark::kMicrosecond);

// One step of the read-out under the mouse: the move reaches the chart, the
// cursor jumps to the next sample, its label and the status bar follow, and
// the view is painted.
void BM_ReadoutUnderMouse(benchmark::State& state) {
  lab::MainWindow& window = Window();
  const int chart = static_cast<int>(state.range(0));
  window.ApplyEntries();
  window.HandleHotKey(Qt::Key_F4 + chart);
  QApplication::processEvents();
  QChartView* view = window.Charts().Pages()[chart]->findChild<QChartView*>();
  QWidget* viewport = view->viewport();
  const QRectF plot = view->chart()->plotArea();
  const int left = static_cast<int>(plot.left() + plot.width() / 3);
  const int right = static_cast<int>(plot.left() + 2 * plot.width() / 3);
  bool there = false;
  for (auto _ : state) {
    const QPoint at(there ? right : left, viewport->height() / 2);
    there = !there;
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The scene's update reaches the view, then the window's paint of what
    // changed: the cursor's old and new places and the status bar's panel.
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents();
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(viewport, &leave);
  window.HandleHotKey(Qt::Key_F3);
}
BENCHMARK(BM_ReadoutUnderMouse)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_TabSheet3Show(benchmark::State& state) {
  lab::MainWindow& window = Window();
  for (auto _ : state) window.RedrawPlane();
}
BENCHMARK(BM_TabSheet3Show)->Unit(benchmark::kMicrosecond);

// One paint of the scheme window: the whole diagram onto its picture.
void BM_SchemePaint(benchmark::State& state) {
  lab::SchemeWindow scheme(nullptr);
  for (auto _ : state) {
    scheme.DrawDiagram();
    benchmark::DoNotOptimize(scheme.Picture().constBits());
  }
}
BENCHMARK(BM_SchemePaint)->Unit(benchmark::kMicrosecond);

// The about window's fade-in has no timer: it lasts as long as its fifty
// repaints take, so this is how long the brigade watches it.
void BM_AboutFadeIn(benchmark::State& state) {
  lab::MainWindow& window = Window();
  static lab::AboutWindow* about = [&window] {
    auto* w = new lab::AboutWindow;
    window.SetAuxiliaryWindows(nullptr, w);
    return w;
  }();
  for (auto _ : state) {
    window.ShowAbout();
    state.PauseTiming();
    about->close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AboutFadeIn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
