// Listing a large folder of tests, and opening one test for a question.
#include <benchmark/benchmark.h>

#include "tests/base/packet_writer.h"
#include "tests/base/test_base.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kTests = 1000;
constexpr int kQuestions = 30;

// A test the size a teacher writes: Russian text, a formula, four options.
quiz::DataPacket MakeTest(int n) {
  quiz::DataPacket packet;
  packet.fieldNames = {"QUESTION", "ANSWERS", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"};
  for (int q = 0; q < kQuestions; ++q) {
    quiz::PacketRecord record = {
        QStringLiteral("Вопрос %1 теста %2. Фильтр задан разностным уравнением\r\n"
                       "y(n) = 0.5·x(n) + 0.3·x(n-1) + 0.8·y(n-1) - 0.25·y(n-2).\r\n"
                       "Какое утверждение о нём верно?")
            .arg(q + 1)
            .arg(n),
        QStringLiteral("Фильтр рекурсивный, второго порядка - Правильный\r\nФильтр нерекурсивный - Неправильный\r\n"
                       "Фильтр первого порядка - Неправильный\r\nФильтр неустойчив - Неправильный"),
        q % 2 ? quiz::kOptionsKindText : quiz::kTypedKindText};
    if (q == 0) {
      record.insert(record.end(), {QStringLiteral("20"), QStringLiteral("Тест номер %1").arg(n), QStringLiteral("15"),
                                   QStringLiteral("25")});
    } else {
      record.resize(7);
    }
    packet.records.push_back(record);
  }
  return packet;
}

// One folder per form, made once for all the benchmarks.
const QTemporaryDir& Folder(quiz::PacketForm form) {
  static QTemporaryDir folders[2];
  static bool made[2] = {false, false};
  const int i = form == quiz::PacketForm::Xml ? 0 : 1;
  if (!made[i]) {
    for (int n = 0; n < kTests; ++n) {
      QFile file(folders[i].filePath(QStringLiteral("Тест %1.%2").arg(n, 4, 10, QLatin1Char('0')).arg(i ? "cds" : "xml")));
      if (!file.open(QIODevice::WriteOnly)) std::abort();
      file.write(quiz::WriteDataPacket(MakeTest(n), form));
    }
    made[i] = true;
  }
  return folders[i];
}

void BM_ListThousandTests(benchmark::State& state) {
  const auto form = static_cast<quiz::PacketForm>(state.range(0));
  const QString path = Folder(form).path();
  for (auto _ : state) {
    quiz::CatalogueLoad load = quiz::LoadCatalogue(path);
    if (load.catalogue.entries.size() != size_t(kTests)) state.SkipWithError("not every test was listed");
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(BM_ListThousandTests)
    ->ArgName("binary")
    ->Arg(int(quiz::PacketForm::Xml))
    ->Arg(int(quiz::PacketForm::Binary))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What "Начать тест" and each next question need: the test read again and
// one record reached.
void BM_OpenTestAndReadQuestion(benchmark::State& state) {
  const auto form = static_cast<quiz::PacketForm>(state.range(0));
  const quiz::CatalogueEntry entry{
      Folder(form).filePath(QStringLiteral("Тест 0500.%1").arg(form == quiz::PacketForm::Xml ? "xml" : "cds")),
      QStringLiteral("Тест номер 500")};
  int k = 0;
  for (auto _ : state) {
    quiz::OpenResult open = quiz::OpenTestFile(entry);
    if (!open.test) state.SkipWithError("the test did not open");
    else benchmark::DoNotOptimize(open.test->Record(k++ % kQuestions));
  }
}
BENCHMARK(BM_OpenTestAndReadQuestion)
    ->ArgName("binary")
    ->Arg(int(quiz::PacketForm::Xml))
    ->Arg(int(quiz::PacketForm::Binary))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
