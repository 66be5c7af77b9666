// SPDX-License-Identifier: GPL-3.0-or-later
// Listing a large folder of tests, opening one test for a question, saving
// and building tests of thousands of fields of one name, and the worst files
// a careless or hostile hand can put into the folder.
//
// `quiz_base_bench --write-worst-cases=<folder>` writes those files instead
// of timing, to measure a reader's peak memory from outside, e.g.
// `/usr/bin/time -v kvarto-testbase dump <file>`.
#include <benchmark/benchmark.h>

#include "quiz/base/data_packet.h"
#include "quiz/base/file_save.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"
#include "quiz/base/testbase_tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <iostream>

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
      for (const QString& v :
           {QStringLiteral("20"), QStringLiteral("Тест номер %1").arg(n), QStringLiteral("15"), QStringLiteral("25")})
        record.push_back(v);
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
      QFile file(
          folders[i].filePath(QStringLiteral("Тест %1.%2").arg(n, 4, 10, QLatin1Char('0')).arg(i ? "cds" : "xml")));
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
    const platform::Outcome<quiz::OpenTest> open = quiz::OpenTestFile(entry);
    if (!open)
      state.SkipWithError("the test did not open");
    else
      benchmark::DoNotOptimize(open->Record(k++ % kQuestions));
  }
}
BENCHMARK(BM_OpenTestAndReadQuestion)
    ->ArgName("binary")
    ->Arg(int(quiz::PacketForm::Xml))
    ->Arg(int(quiz::PacketForm::Binary))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// ------------------------------------------------- many fields of one name

// A test of `fields` fields all named "A" (a table pasted from elsewhere):
// each needs an attribute name of its own in XML.
quiz::DataPacket SameNamedFields(int fields) {
  quiz::DataPacket packet;
  for (int f = 0; f < fields; ++f) packet.fieldNames.append(QStringLiteral("A"));
  quiz::PacketRecord record(static_cast<size_t>(fields));
  for (int f = 0; f < fields; ++f) record[size_t(f)] = QString::number(f);
  packet.records = {record, record};
  return packet;
}

// What the editor's save does with the bytes: make them, read them back,
// save them. Was cubic in the number of fields: 43 s for 3,000.
void BM_SaveSameNamedFields(benchmark::State& state) {
  const auto form = static_cast<quiz::PacketForm>(state.range(1));
  const quiz::DataPacket packet = SameNamedFields(int(state.range(0)));
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("t"));
  for (auto _ : state) {
    const QByteArray bytes = quiz::WriteDataPacket(packet, form);
    const platform::Outcome<quiz::DataPacket> back = quiz::ReadDataPacket(bytes, path);
    if (!back || back->fieldNames != packet.fieldNames) state.SkipWithError("the names did not read back");
    if (!quiz::SaveFileAtomically(path, bytes)) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveSameNamedFields)
    ->ArgNames({"fields", "binary"})
    ->Args({3000, int(quiz::PacketForm::Xml)})
    ->Args({3000, int(quiz::PacketForm::Binary)})
    ->Args({30000, int(quiz::PacketForm::Xml)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// kvarto-testbase build of a source naming that many fields "A": was 101 s
// for 4,000.
void BM_BuildSameNamedFields(benchmark::State& state) {
  const QTemporaryDir folder;
  const QString source = folder.filePath(QStringLiteral("t.txt"));
  {
    QFile file(source);
    QByteArray text = "@Поля: A";
    for (int f = 1; f < state.range(0); ++f) text += "; A";
    if (!file.open(QIODevice::WriteOnly) || file.write(text + "\n@Вопрос\nq\n@Поле 3: 1\n") < 0) std::abort();
  }
  const QStringList arguments = {"build", source, folder.filePath(QStringLiteral("t.xml")), "--force"};
  for (auto _ : state) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    if (quiz::RunTestbaseTool(arguments, outStream, errStream) != 0) state.SkipWithError(err.toStdString().c_str());
  }
}
BENCHMARK(BM_BuildSameNamedFields)->ArgName("fields")->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------ worst cases

void Put16(QByteArray& b, unsigned v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); }
void Put32(QByteArray& b, quint32 v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

QByteArray XmlFields(int fields) {
  QByteArray out = "<DATAPACKET><METADATA><FIELDS>";
  for (int f = 0; f < fields; ++f) out += "<FIELD attrname=\"F" + QByteArray::number(f) + "\" fieldtype=\"string\"/>";
  return out + "</FIELDS></METADATA><ROWDATA>";
}

// `rows` empty rows under `fields` fields.
QByteArray XmlEmptyRows(int fields, int rows) {
  QByteArray out = XmlFields(fields);
  for (int r = 0; r < rows; ++r) out += "<ROW/>";
  return out + "</ROWDATA></DATAPACKET>";
}

// Rows whose every attribute names no field, so each is looked up twice:
// by its exact name and then ignoring case.
QByteArray XmlUnknownAttributes(int fields, int rows, int attributes) {
  QByteArray out = XmlFields(fields);
  for (int r = 0; r < rows; ++r) {
    out += "<ROW";
    for (int a = 0; a < attributes; ++a) out += " u" + QByteArray::number(a) + "=\"\"";
    out += "/>";
  }
  return out + "</ROWDATA></DATAPACKET>";
}

// Rows that each give every field a one-character value.
QByteArray XmlFullRows(int fields, int rows) {
  QByteArray out = XmlFields(fields);
  for (int r = 0; r < rows; ++r) {
    out += "<ROW";
    for (int f = 0; f < fields; ++f) out += " F" + QByteArray::number(f) + "=\"x\"";
    out += "/>";
  }
  return out + "</ROWDATA></DATAPACKET>";
}

// One value of `bytes` bare ampersands.
QByteArray XmlAmpersands(int bytes) {
  return XmlFields(1) + "<ROW F0=\"" + QByteArray(bytes, '&') + "\"/></ROWDATA></DATAPACKET>";
}

// A binary packet of string columns; each row's status bytes say `status`
// for every column (0 value, 1 NULL, 2 unchanged) and a value is one byte.
QByteArray Binary(
    int columns, quint32 declaredRows, int rows, std::function<int(int row)> status,
    std::function<unsigned(int row)> state = [](int) { return 0u; }) {
  QByteArray out("\x96\x19\xE0\xBD", 4);
  Put16(out, 2);
  Put16(out, 0);
  Put32(out, 24);
  Put16(out, unsigned(columns));
  Put32(out, declaredRows);
  Put32(out, 1);
  Put16(out, 0);
  for (int c = 0; c < columns; ++c) {
    out += char(1) + QByteArray("F");
    Put32(out, 0x00490001);
    Put16(out, 0);
    Put16(out, 0);
  }
  Put16(out, 0);
  out.reserve(out.size() + qsizetype(rows) * ((columns + 3) / 4 + 1 + 2 * columns));
  for (int r = 0; r < rows; ++r) {
    const int s = status(r);
    out += char(state(r));
    out += QByteArray((columns + 3) / 4, char(s | s << 2 | s << 4 | s << 6));
    if (s == 0) {
      for (int c = 0; c < columns; ++c) out += QByteArray("\x01x", 2);
    }
  }
  return out;
}

struct WorstCase {
  const char* name;
  std::function<QByteArray()> make;
  bool read;  // read rather than refused
};

const std::vector<WorstCase>& WorstCases() {
  static const std::vector<WorstCase> cases = {
      // Tables beyond any test, refused before their rows are kept.
      {"xml-1000-fields-150000-empty-rows", [] { return XmlEmptyRows(1000, 150000); }, false},
      {"binary-65535-columns-3000-null-rows", [] { return Binary(65535, 3000, 3000, [](int) { return 1; }); }, false},
      // Within the caps.
      {"xml-30000-fields-4-rows-of-30000-unknown", [] { return XmlUnknownAttributes(30000, 4, 30000); }, true},
      {"xml-1000-fields-1048-empty-rows", [] { return XmlEmptyRows(1000, 1048); }, true},
      {"xml-1-field-65536-empty-rows", [] { return XmlEmptyRows(1, 65536); }, true},
      {"xml-1000-fields-1048-full-rows", [] { return XmlFullRows(1000, 1048); }, false},  // past kMaxPacketValues
      {"xml-8mb-of-bare-ampersands", [] { return XmlAmpersands(8 << 20); }, true},
      {"binary-16-columns-65536-full-rows", [] { return Binary(16, 65536, 65536, [](int) { return 0; }); },
       false},  // past kMaxPacketValues
      // One full version, then versions that change nothing, each
      // superseded by the next.
      {"binary-1000-columns-1048-versions",
       [] {
         return Binary(
             1000, 1048, 1048, [](int r) { return r == 0 ? 0 : 2; },
             [](int r) { return r == 0     ? 1u
                                : r < 1047 ? 9u
                                           : 8u; });
       },
       true},
  };
  return cases;
}

void BM_WorstCase(benchmark::State& state) {
  const WorstCase& c = WorstCases()[size_t(state.range(0))];
  state.SetLabel(c.name);
  const QByteArray bytes = c.make();
  for (auto _ : state) {
    const platform::Outcome<quiz::DataPacket> result = quiz::ReadDataPacket(bytes, QStringLiteral("worst"));
    if (result.ok() != c.read) state.SkipWithError(result.error().toStdString().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_WorstCase)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteWorstCases(const QString& folder) {
  if (!QDir().mkpath(folder)) return 1;
  for (const WorstCase& c : WorstCases()) {
    const QString path =
        QDir(folder).filePath(QString::fromUtf8(c.name) + (std::strncmp(c.name, "xml", 3) == 0 ? ".xml" : ".cds"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(c.make()) < 0) return 1;
    std::cout << path.toStdString() << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char kWrite[] = "--write-worst-cases=";
  if (argc == 2 && std::strncmp(argv[1], kWrite, sizeof kWrite - 1) == 0)
    return WriteWorstCases(QString::fromLocal8Bit(argv[1] + sizeof kWrite - 1));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
