// The lab program's hot paths inside the real window: the whole apply step
// (count, convert, compute, fill the four series), the plane's redraw, the
// scheme's paint and the about window's fade-in.
#include "lab/main/main_window.h"
#include "lab/shell/about_window.h"
#include "lab/workbench/scheme_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

lab::TForm1& Window() {
  static lab::LabSession session;
  static lab::TForm1* window = [] {
    auto* w = new lab::TForm1(session);
    w->show();
    QApplication::processEvents();
    return w;
  }();
  return *window;
}

// Moves the cross outside the timing, alternating between two filters whose
// responses differ in every value and in length, as successive applies of a
// brigade do.
void MoveToTheOtherFilter(benchmark::State& state, lab::TForm1& window, bool& other) {
  state.PauseTiming();
  window.Plane.MoveCross(other ? 12 : -12, other ? -6 : 6);
  window.TabSheet3Show();
  other = !other;
  state.ResumeTiming();
}

void BM_ApplyStep(benchmark::State& state) {
  lab::TForm1& window = Window();
  bool other = false;
  for (auto _ : state) {
    MoveToTheOtherFilter(state, window, other);
    window.Button1Click();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyStep)->Unit(benchmark::kMicrosecond);

// What the apply step leaves for later: laying out all four charts, as when
// the brigade brings up each chart page once.
void BM_ApplyAndLayOutAllCharts(benchmark::State& state) {
  lab::TForm1& window = Window();
  bool other = false;
  for (auto _ : state) {
    MoveToTheOtherFilter(state, window, other);
    window.Button1Click();
    lab::ChartPages& charts = window.Charts();
    benchmark::DoNotOptimize(charts.Series1());
    benchmark::DoNotOptimize(charts.Series2());
    benchmark::DoNotOptimize(charts.Series3());
    benchmark::DoNotOptimize(charts.Series4());
  }
}
BENCHMARK(BM_ApplyAndLayOutAllCharts)->Unit(benchmark::kMicrosecond);

void BM_TabSheet3Show(benchmark::State& state) {
  lab::TForm1& window = Window();
  for (auto _ : state) window.TabSheet3Show();
}
BENCHMARK(BM_TabSheet3Show)->Unit(benchmark::kMicrosecond);

// One paint of the scheme window: the whole diagram onto its picture.
void BM_SchemePaint(benchmark::State& state) {
  lab::TForm4 scheme(nullptr);
  for (auto _ : state) {
    scheme.FormPaint();
    benchmark::DoNotOptimize(scheme.Picture().constBits());
  }
}
BENCHMARK(BM_SchemePaint)->Unit(benchmark::kMicrosecond);

// The about window's fade-in has no timer: it lasts as long as its fifty
// repaints take, so this is how long the brigade watches it.
void BM_AboutFadeIn(benchmark::State& state) {
  lab::TForm1& window = Window();
  static lab::TFormAbout* about = [&window] {
    auto* w = new lab::TFormAbout;
    window.SetAuxiliaryWindows(nullptr, w);
    return w;
  }();
  for (auto _ : state) {
    window.N9Click();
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
