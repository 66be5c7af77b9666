// The lab program's hot paths inside the real window: the whole apply step
// (count, convert, compute, fill the four series) and the plane's redraw.
#include "lab/main/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

lab::TForm1& Window() {
  static lab::TForm1* window = [] {
    auto* w = new lab::TForm1(nullptr);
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
    benchmark::DoNotOptimize(window.ResponseBuffer[0]);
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
