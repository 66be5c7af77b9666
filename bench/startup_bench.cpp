// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of each program as a whole process, from launch to its first
// painted frame. Needs a display (./kvarto bench runs it under Xvfb). The
// programs are taken from ../bin and started in ../kit when that exists, as
// a student starts them from the kit folder; the floor, a bare window with
// one chart built the same way, lies beside this benchmark.
//
// A machine's speed drifts while it runs (other work, caches, the clock), so
// the programs are compared with the floor in rounds that start each of them
// once, in turn: BM_StartupAgainstFloor reports each program's time as a
// ratio to the floor's of the same round, and the last line printed sums up
// every round run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

QString BuildFolder() { return QFileInfo(QCoreApplication::applicationDirPath()).dir().absolutePath(); }

struct Program {
  const char* name;
  const char* folder;  // under the build folder
};

constexpr Program kFloor{"startup_floor", "bench"};
constexpr Program kLab{"KvartoWXP", "bin"};
constexpr Program kTests{"KvartoTests", "bin"};

QString PathOf(const Program& program) {
  return BuildFolder() + QLatin1Char('/') + QString::fromLatin1(program.folder) + QLatin1Char('/') +
         QString::fromLatin1(program.name);
}

bool CanStart(const Program& program) {
  return QFileInfo(PathOf(program)).isExecutable() && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Seconds from launch to the line the program prints at its first paint, or
// nothing when it did not start, paint and quit.
std::optional<double> StartOnce(const Program& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KVARTO_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  const QString kit = BuildFolder() + QStringLiteral("/kit");
  QProcess process;
  process.setProcessEnvironment(env);
  if (QFileInfo(kit).isDir()) process.setWorkingDirectory(kit);
  QElapsedTimer timer;
  timer.start();
  process.start(PathOf(program), {});
  // The program prints one line at its first paint and quits.
  process.waitForReadyRead(10000);
  const double seconds = timer.nsecsElapsed() / 1e9;
  process.waitForFinished(10000);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return seconds;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_Startup(benchmark::State& state, Program program) {
  if (!CanStart(program)) {
    state.SkipWithError("program or display missing");
    return;
  }
  for (auto _ : state) {
    const std::optional<double> seconds = StartOnce(program);
    if (!seconds) {
      state.SkipWithError("the program did not start and paint");
      return;
    }
    state.SetIterationTime(*seconds);
  }
}

// Every round of every run of BM_StartupAgainstFloor, for the summary.
struct Rounds {
  std::vector<double> floor, lab, tests, labRatio, testsRatio;
};
Rounds& AllRounds() {
  static Rounds rounds;
  return rounds;
}

// One round starts the floor, KvartoWXP and KvartoTests once each, the first
// of them changing from round to round so none always follows another. The
// iteration's time is the floor's; the counters are medians over the rounds.
void BM_StartupAgainstFloor(benchmark::State& state) {
  const std::array<Program, 3> programs{kFloor, kLab, kTests};
  for (const Program& program : programs)
    if (!CanStart(program)) {
      state.SkipWithError("program or display missing");
      return;
    }
  // Untimed: brings every program's files into the page cache.
  for (const Program& program : programs) StartOnce(program);
  Rounds run;
  int round = 0;
  for (auto _ : state) {
    std::array<double, 3> seconds{};
    for (int k = 0; k < 3; ++k) {
      const int which = (round + k) % 3;
      const std::optional<double> time = StartOnce(programs[which]);
      if (!time) {
        state.SkipWithError("a program did not start and paint");
        return;
      }
      seconds[which] = *time;
    }
    ++round;
    run.floor.push_back(seconds[0]);
    run.lab.push_back(seconds[1]);
    run.tests.push_back(seconds[2]);
    run.labRatio.push_back(seconds[1] / seconds[0]);
    run.testsRatio.push_back(seconds[2] / seconds[0]);
    state.SetIterationTime(seconds[0]);
  }
  state.counters["floor_ms"] = Median(run.floor) * 1e3;
  state.counters["KvartoWXP_ms"] = Median(run.lab) * 1e3;
  state.counters["KvartoTests_ms"] = Median(run.tests) * 1e3;
  state.counters["KvartoWXP/floor"] = Median(run.labRatio);
  state.counters["KvartoTests/floor"] = Median(run.testsRatio);
  Rounds& all = AllRounds();
  for (auto [to, from] :
       {std::pair{&all.floor, &run.floor}, std::pair{&all.lab, &run.lab}, std::pair{&all.tests, &run.tests},
        std::pair{&all.labRatio, &run.labRatio}, std::pair{&all.testsRatio, &run.testsRatio}})
    to->insert(to->end(), from->begin(), from->end());
}

void PrintSummary() {
  const Rounds& all = AllRounds();
  if (all.floor.empty()) return;
  std::printf(
      "Start-up to the first frame, medians of %zu alternated rounds: floor %.1f ms, KvartoWXP %.1f ms "
      "(%.2fx the floor), KvartoTests %.1f ms (%.2fx the floor)\n",
      all.floor.size(), Median(all.floor) * 1e3, Median(all.lab) * 1e3, Median(all.labRatio), Median(all.tests) * 1e3,
      Median(all.testsRatio));
}

BENCHMARK_CAPTURE(BM_Startup, floor, kFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, KvartoWXP, kLab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, KvartoTests, kTests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
