// Start-up of each program as a whole process, from launch to its first
// painted frame. Needs a display (./kvarto bench runs it under Xvfb). The
// programs are taken from ../bin and started in ../kit when that exists, as
// a student starts them from the kit folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

QString BuildFolder() { return QFileInfo(QCoreApplication::applicationDirPath()).dir().absolutePath(); }

void BM_Startup(benchmark::State& state, const char* program) {
  const QString path = BuildFolder() + QStringLiteral("/bin/") + QString::fromLatin1(program);
  if (!QFileInfo(path).isExecutable() || qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("program or display missing");
    return;
  }
  const QString kit = BuildFolder() + QStringLiteral("/kit");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KVARTO_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (QFileInfo(kit).isDir()) process.setWorkingDirectory(kit);
    QElapsedTimer timer;
    timer.start();
    process.start(path, {});
    // The program prints one line at its first paint and quits.
    process.waitForReadyRead(10000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      state.SkipWithError("the program did not start and paint");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK_CAPTURE(BM_Startup, KvartoWXP, "KvartoWXP")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, KvartoTests, "KvartoTests")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
