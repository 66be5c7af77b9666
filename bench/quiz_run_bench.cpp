// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a test and presenting its first question: the work behind
// "Начать тест", from the file to the question on screen.

#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"
#include "quiz/run/session.h"
#include "quiz/run/test_run.h"
#include "quiz/ui/quiz_window.h"
#include "quiz/ui/screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kQuestions = 30;

// A folder holding "База тестов/" with one test of 30 questions, half of
// them options, stored as teachers' files are: XML in Windows-1251.
class TestFolder {
 public:
  TestFolder() {
    QDir(dir_.path()).mkdir(quiz::kTestFolderName);
    quiz::DataPacket packet;
    packet.fieldNames = {"QUESTION", "ANSWERS", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"};
    for (int k = 0; k < kQuestions; ++k) {
      const bool options = k % 2 == 1;
      quiz::PacketRecord record{
          QStringLiteral("Вопрос %1. Чему равен коэффициент a1 фильтра с полюсами z = 0.5 ± j0.5?\r\n"
                         "Учтите знак в разностном уравнении.")
              .arg(k + 1),
          options ? QStringLiteral("1 - Правильный\r\n-1 - Неправильный\r\n0.5 - Неправильный\r\n0.25 - Неправильный")
                  : QStringLiteral("1 - Правильный\r\n1.0 - Правильный"),
          options ? quiz::kOptionsKindText : quiz::kTypedKindText};
      if (k == 0) {
        record.insert(record.end(), {QStringLiteral("20"), QStringLiteral("Полюсы и устойчивость"),
                                     QStringLiteral("15"), QStringLiteral("20")});
      } else {
        record.resize(7);
      }
      packet.records.push_back(record);
    }
    entry_.file = QDir(dir_.path()).filePath(quiz::kTestFolderName + QStringLiteral("/test.xml"));
    entry_.title = QStringLiteral("Полюсы и устойчивость");
    QFile file(entry_.file);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(quiz::WriteDataPacket(packet, quiz::PacketForm::Xml));
  }

  QString path() const { return dir_.path(); }
  const quiz::CatalogueEntry& entry() const { return entry_; }

 private:
  QTemporaryDir dir_;
  quiz::CatalogueEntry entry_;
};

// From the file to question 1 presented and the countdown started.
void BM_OpenTestAndPresentQuestion(benchmark::State& state) {
  const TestFolder folder;
  for (auto _ : state) {
    platform::Outcome<quiz::RunSource> opened = quiz::OpenRunSource(folder.entry());
    if (!opened) std::abort();
    const quiz::TestRun run(0, std::move(opened).value(), quiz::ClockSeededBelow);
    benchmark::DoNotOptimize(run.presented().CorrectAnswerText.size());
  }
}
BENCHMARK(BM_OpenTestAndPresentQuestion)->Unit(benchmark::kMicrosecond);

// One answer: marking, the draw of a fresh record and its presentation.
void BM_AnswerAndPresentNextQuestion(benchmark::State& state) {
  const TestFolder folder;
  const platform::Outcome<quiz::RunSource> opened = quiz::OpenRunSource(folder.entry());
  if (!opened) std::abort();
  std::unique_ptr<quiz::TestRun> run;
  for (auto _ : state) {
    if (!run || run->ended()) {
      state.PauseTiming();
      run = std::make_unique<quiz::TestRun>(0, *opened, quiz::ClockSeededBelow);
      state.ResumeTiming();
    }
    run->Answer(QStringLiteral(" 1,0 "), {});
  }
}
BENCHMARK(BM_AnswerAndPresentNextQuestion)->Unit(benchmark::kMicrosecond);

// "Начать тест" on the window: the same work plus the question screen.
void BM_StartTestOnTheWindow(benchmark::State& state) {
  const TestFolder folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<quiz::QuizWindow>();
    window->ShowTestList();
    window->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(0);
    state.ResumeTiming();
    window->StartTest();
    state.PauseTiming();
    if (window->TopScreen() != quiz::QuizWindow::Screen::Question) std::abort();
    window.reset();
    state.ResumeTiming();
  }
  QDir::setCurrent(previous);
}
BENCHMARK(BM_StartTestOnTheWindow)->Unit(benchmark::kMicrosecond);

// A question of one word of N characters, and an option as long, shown on
// the question screen and painted: the layout behind "Начать тест" for a
// file with a long line without blanks. Goal: under a second at 1 MB and 4 MB
// (8-24 ms and 18-60 ms here; without a bound on what is laid out the same
// screen took 49 s at 1 MB and 641 s at 4 MB on this shared machine).
void BM_ShowQuestionWithoutBlanks(benchmark::State& state) {
  const auto size = qsizetype(state.range(0));
  const quiz::PresentedQuestion question = quiz::PresentQuestion(
      0, quiz::TestRecord{QString(size, u'x'), QString(size, u'y') + quiz::kCorrectMarker + QStringLiteral("\r\nB"),
                          quiz::kOptionsKindText});
  QWidget holder;
  holder.resize(quiz::kClientWidth, quiz::kClientHeight);
  auto* screen = new quiz::QuestionScreen(&holder);
  holder.show();
  QApplication::processEvents();
  for (auto _ : state) {
    screen->Present(question);
    QApplication::processEvents();
    benchmark::DoNotOptimize(holder.grab());
    state.PauseTiming();
    screen->QuestionText->clear();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["MB"] = double(size) / (1024 * 1024);
}
BENCHMARK(BM_ShowQuestionWithoutBlanks)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
