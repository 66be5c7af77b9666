// SPDX-License-Identifier: GPL-3.0-or-later
// The packet readers against the shapes a hostile or careless hand can give
// them: how long each takes a megabyte, and how much memory beyond the file
// it takes, read or refused. Goals: under a second a megabyte, memory a small
// multiple of the file.
//
// Each shape's memory is measured in a child process of its own, which makes
// the file, resets its peak (/proc/self/clear_refs) and reads it: the peak
// then counts the reading alone, and nothing another shape freed is reused.
// The last lines printed give the worst shape of each measure.
#include <benchmark/benchmark.h>

#include "quiz/base/data_packet.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The size of the shapes that grow with the file; the readers take up to
// 64 MB.
constexpr qsizetype kShapeBytes = 48 << 20;

void Put16(QByteArray& b, unsigned v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); }
void Put32(QByteArray& b, quint32 v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// `piece` repeated until the whole is about `bytes`, between `head` and `tail`.
QByteArray Repeated(const QByteArray& head, const QByteArray& piece, const QByteArray& tail, qsizetype bytes) {
  return head + piece.repeated(std::max<qsizetype>(1, (bytes - head.size() - tail.size()) / piece.size())) + tail;
}

QByteArray XmlFields(int fields) {
  QByteArray out = "<DATAPACKET><METADATA><FIELDS>";
  for (int f = 0; f < fields; ++f) out += "<FIELD attrname=\"F" + QByteArray::number(f) + "\" fieldtype=\"string\"/>";
  return out + "</FIELDS></METADATA><ROWDATA>";
}

QByteArray XmlFieldsUpTo(qsizetype bytes) {
  QByteArray out = "<DATAPACKET><METADATA><FIELDS>";
  for (int f = 0; out.size() < bytes; ++f) out += "<FIELD attrname=\"F" + QByteArray::number(f) + "\"/>";
  return out + "</FIELDS></METADATA><ROWDATA/></DATAPACKET>";
}

// Rows giving each of `fields` fields a value made by `value`.
QByteArray XmlRows(int fields, int rows, const std::function<QByteArray(int)>& value) {
  QByteArray out = XmlFields(fields);
  int n = 0;
  for (int r = 0; r < rows; ++r) {
    out += "<ROW";
    for (int f = 0; f < fields; ++f) out += " F" + QByteArray::number(f) + "=\"" + value(n++) + "\"";
    out += "/>";
  }
  return out + "</ROWDATA></DATAPACKET>";
}

// A binary packet of `columns` columns of `type`, each row's values `cell`.
QByteArray Binary(int columns, int rows, quint32 type, const std::function<QByteArray(int)>& cell) {
  QByteArray out("\x96\x19\xE0\xBD", 4);
  Put16(out, 2);
  Put16(out, 0);
  Put32(out, 24);
  Put16(out, unsigned(columns));
  Put32(out, quint32(rows));
  Put32(out, 1);
  Put16(out, 0);
  for (int c = 0; c < columns; ++c) {
    out += char(1) + QByteArray("F");
    Put32(out, type);
    Put16(out, 0);
    Put16(out, 0);
  }
  Put16(out, 0);
  int n = 0;
  for (int r = 0; r < rows; ++r) {
    out += char(0);
    out += QByteArray((columns + 3) / 4, '\0');
    for (int c = 0; c < columns; ++c) out += cell(n++);
  }
  return out;
}

// Three bytes that differ from value to value.
QByteArray Distinct(int n) {
  return QByteArray{1, char('A' + n % 26)} + char('A' + n / 26 % 26) + char('A' + n / 676 % 26);
}

struct Shape {
  const char* name;
  std::function<QByteArray()> make;
  bool read;  // read rather than refused
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      // Refused.
      {"xml-nested-elements", [] { return Repeated("<DATAPACKET>", "<a>", "", kShapeBytes); }, false},
      {"xml-attributes-of-one-tag", [] { return Repeated("<DATAPACKET", " a=\"\"", "/>", kShapeBytes); }, false},
      {"xml-distinct-fields", [] { return XmlFieldsUpTo(kShapeBytes); }, false},
      {"xml-one-character-values-past-the-cap", [] { return XmlRows(16, 65536, [](int) { return "x"; }); }, false},
      {"binary-one-byte-cells-past-the-cap",
       [] { return Binary(16, 65536, 0x00010001, [](int) { return QByteArray(1, '\x07'); }); }, false},
      // Read, at the caps.
      {"xml-elements-255-deep-again-and-again",
       [] {
         return Repeated("<DATAPACKET>", QByteArray("<a>").repeated(254) + QByteArray("</a>").repeated(254),
                         "</DATAPACKET>", kShapeBytes);
       },
       true},
      {"xml-65535-fields", [] { return XmlFields(65535) + "</ROWDATA></DATAPACKET>"; }, true},
      {"xml-one-character-values-at-the-cap", [] { return XmlRows(16, 16384, [](int) { return "x"; }); }, true},
      {"xml-distinct-values-at-the-cap", [] { return XmlRows(16, 16384, Distinct); }, true},
      {"binary-one-byte-cells-at-the-cap",
       [] { return Binary(16, 16384, 0x00010001, [](int) { return QByteArray(1, '\x07'); }); }, true},
      {"binary-distinct-strings-at-the-cap",
       [] { return Binary(16, 16384, 0x00490001, [](int n) { return '\x03' + Distinct(n); }); }, true},
      {"xml-65000-rows-of-unknown-attributes",
       [] {
         return XmlFields(1) + QByteArray("<ROW u=\"\" v=\"\" w=\"\"/>").repeated(65000) + "</ROWDATA></DATAPACKET>";
       },
       true},
      {"xml-one-long-value",
       [] { return XmlFields(1) + "<ROW F0=\"" + QByteArray(kShapeBytes, '\xC0') + "\"/></ROWDATA></DATAPACKET>"; },
       true},
      {"xml-one-value-of-character-references",
       [] {
         return XmlFields(1) + "<ROW F0=\"" + QByteArray("&#1071;").repeated(kShapeBytes / 7) +
                "\"/></ROWDATA></DATAPACKET>";
       },
       true},
      {"xml-bare-ampersands",
       [] { return XmlFields(1) + "<ROW F0=\"" + QByteArray(kShapeBytes, '&') + "\"/></ROWDATA></DATAPACKET>"; }, true},
      {"xml-long-change-log",
       [] {
         return Repeated("<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"", "1 ", "\"/></METADATA></DATAPACKET>",
                         kShapeBytes);
       },
       true},
      {"xml-utf16-one-long-value",
       [] {
         const QString text = QString::fromUtf8(XmlFields(1) + "<ROW F0=\"") + QString(kShapeBytes / 2, QChar(u'Я')) +
                              QStringLiteral("\"/></ROWDATA></DATAPACKET>");
         return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
       },
       true},
  };
  return shapes;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  }
  return -1;
}

// Makes the peak resident size (VmHWM) the current one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5" << std::flush;
  return bool(clear);
}

struct Measure {
  double megabytes = 0;
  double seconds = 0;
  double extraMegabytes = -1;  // peak beyond the file, -1 when it could not be told
  bool asExpected = false;
};

// Makes, reads and measures one shape in a child process.
std::optional<Measure> MeasureInChild(const Shape& shape) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(fds[0]);
    Measure m;
    const QByteArray bytes = shape.make();
    m.megabytes = double(bytes.size()) / (1 << 20);
    // What making the shape freed goes back to the system first, or the
    // reading would reuse it unseen.
    malloc_trim(0);
    const bool reset = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const bool ok = quiz::ReadDataPacket(bytes, QStringLiteral("shape")).ok();
    m.seconds = double(timer.nsecsElapsed()) * 1e-9;
    const long peak = StatusKilobytes("VmHWM:");
    if (reset && before >= 0 && peak >= 0) m.extraMegabytes = double(peak - before) / 1024;
    m.asExpected = ok == shape.read;
    const ssize_t written = write(fds[1], &m, sizeof m);
    _exit(written == ssize_t(sizeof m) ? 0 : 1);
  }
  close(fds[1]);
  Measure m;
  const ssize_t got = read(fds[0], &m, sizeof m);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != ssize_t(sizeof m) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return m;
}

std::vector<std::optional<Measure>>& Measured() {
  static std::vector<std::optional<Measure>> measured(Shapes().size());
  return measured;
}

void BM_HostileShape(benchmark::State& state, size_t i) {
  const Shape& shape = Shapes()[i];
  if (!Measured()[i]) Measured()[i] = MeasureInChild(shape);
  const std::optional<Measure>& m = Measured()[i];
  if (!m) {
    state.SkipWithError("the child process that measures the shape failed");
    return;
  }
  if (!m->asExpected) {
    state.SkipWithError(shape.read ? "refused, though within the caps" : "read, though beyond the caps");
    return;
  }
  const QByteArray bytes = shape.make();
  for (auto _ : state) benchmark::DoNotOptimize(quiz::ReadDataPacket(bytes, QStringLiteral("shape")));
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["MB"] = m->megabytes;
  state.counters["s_per_MB"] = m->seconds / m->megabytes;
  state.counters["extra_MB"] = m->extraMegabytes;
  state.counters["extra_per_MB"] = m->extraMegabytes / m->megabytes;
}

// The worst of the shapes measured, one line a measure.
void PrintWorst() {
  const Shape* slowest = nullptr;
  const Shape* largest = nullptr;
  double worstSeconds = -1, worstMemory = -1, worstExtra = -1;
  for (size_t i = 0; i < Shapes().size(); ++i) {
    const std::optional<Measure>& m = Measured()[i];
    if (!m) continue;
    if (m->seconds / m->megabytes > worstSeconds) worstSeconds = m->seconds / m->megabytes, slowest = &Shapes()[i];
    if (m->extraMegabytes / m->megabytes > worstMemory) {
      worstMemory = m->extraMegabytes / m->megabytes, worstExtra = m->extraMegabytes, largest = &Shapes()[i];
    }
  }
  if (slowest) std::printf("Worst time: %.3f s per MB (%s)\n", worstSeconds, slowest->name);
  if (largest)
    std::printf("Worst memory beyond the file: %.1f MB per MB, %.1f MB (%s)\n", worstMemory, worstExtra, largest->name);
  // A small file at the caps takes a bounded amount however few its bytes:
  // the most any shape took beyond three times its size.
  double worstBeyond = -1;
  const Shape* beyond = nullptr;
  for (size_t i = 0; i < Shapes().size(); ++i) {
    const std::optional<Measure>& m = Measured()[i];
    if (m && m->extraMegabytes - 3 * m->megabytes > worstBeyond)
      worstBeyond = m->extraMegabytes - 3 * m->megabytes, beyond = &Shapes()[i];
  }
  if (beyond) std::printf("Worst memory beyond three times the file: %.1f MB (%s)\n", worstBeyond, beyond->name);
}

}  // namespace

int main(int argc, char** argv) {
  static_assert(sizeof(Measure) < PIPE_BUF);
  for (size_t i = 0; i < Shapes().size(); ++i) {
    benchmark::RegisterBenchmark((std::string("BM_HostileShape/") + Shapes()[i].name).c_str(), BM_HostileShape, i)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintWorst();
  return 0;
}
