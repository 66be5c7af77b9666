// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/test_support/packets.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quiz::test_support {
namespace {

// Builds packets for tests. Text and Record turn C strings into field values, with nullptr
// becoming NULL. TestPacket writes each question's fields and puts the title and header only in
// the first record. MakeTest feeds TestPacket numbered typed questions, and RefusalCases pairs
// tests that must be refused with part of their reason. BinaryBuilder collects field descriptors,
// dataset parameters and rows in separate buffers, and Build joins a fixed header and the counts
// with them. Put16 and Put32 write values little-endian.
FieldValue Text(const char* value) { return value ? FieldValue(QString::fromUtf8(value)) : std::nullopt; }

}  // namespace

PacketRecord Record(std::initializer_list<const char*> values) {
  PacketRecord record;
  for (const char* v : values) record.push_back(Text(v));
  return record;
}

DataPacket TestPacket(const QString& title, const std::vector<TestRecord>& questions, const TestHeader& header) {
  DataPacket packet;
  packet.fieldNames = TestFieldNames();
  for (const TestRecord& question : questions) {
    PacketRecord record(kTestFieldCount);
    record.Set(kQuestionField, question.question);
    record.Set(kAnswersField, question.answers);
    record.Set(kKindField, question.kind);
    // Only the first record carries the title and header, so the later records leave those fields
    // as constructed, NULL as the header describes.
    if (packet.records.empty()) {
      record.Set(kPassMarkField, header.passMark);
      record.Set(kTitleField, title);
      record.Set(kTimeLimitField, header.timeLimit);
      record.Set(kQuestionCountField, header.questionCount);
    }
    packet.records.push_back(record);
  }
  return packet;
}

DataPacket MakeTest(const QString& title, int questions, const char* passMark, const char* timeLimit,
                    const char* count) {
  std::vector<TestRecord> records;
  for (int i = 0; i < questions; ++i) {
    // Question i + 1, from 1: for i = 0 the text is "Вопрос 1" with answer "1 - Правильный".
    records.push_back(
        {QStringLiteral("Вопрос %1").arg(i + 1), QStringLiteral("%1 - Правильный").arg(i + 1), kTypedKindText});
  }
  return TestPacket(title, records, {Text(passMark), Text(timeLimit), Text(count)});
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

namespace {

// A test of its first `fields` fields.
DataPacket Narrow(qsizetype fields) {
  // Truncates both the field names and every record to the first `fields` columns, so Narrow(4)
  // keeps four fields of each.
  DataPacket test = MakeTest("Т");
  test.fieldNames = test.fieldNames.mid(0, fields);
  for (PacketRecord& r : test.records) r.resize(size_t(fields));
  return test;
}

}  // namespace

std::vector<RefusalCase> RefusalCases() {
  return {RefusalCase{"FourFields", Narrow(4), "полей в таблице: 4, а нужно семь"},
          RefusalCase{"SixFields", Narrow(6), "полей в таблице: 6, а нужно семь"},
          RefusalCase{"NoRecords", MakeTest("Т", 0), "нет ни одного вопроса"},
          RefusalCase{"PassMarkNotANumber", MakeTest("Т", 3, "abc"), "поле 3 первой записи (проходной балл) — «abc»"},
          RefusalCase{"TimeLimitNull", MakeTest("Т", 3, "2", nullptr),
                      "поле 5 первой записи (время на тест в минутах) — пусто"},
          RefusalCase{"CountNotAnInteger", MakeTest("Т", 3, "2", "10", "1.5"),
                      "поле 6 первой записи (число вопросов) — «1.5»"},
          RefusalCase{"CountZero", MakeTest("Т", 3, "2", "10", "0"), "число вопросов (поле 6) — 0"},
          RefusalCase{"CountNegative", MakeTest("Т", 3, "2", "10", "-2"), "хотя бы один"},
          // A run of more questions than a student can answer would never end.
          RefusalCase{"CountOneBeyondARun", MakeTest("Т", 3, "2", "0", "1001"),
                      "число вопросов (поле 6) — 1001, а за один прогон задаётся не больше 1000"},
          RefusalCase{"CountLargestInteger", MakeTest("Т", 3, "2", "0", "2147483647"),
                      "за один прогон задаётся не больше 1000"}};
}

BinaryBuilder& BinaryBuilder::Field(const QByteArray& name, quint32 type, const QByteArray& parameters, int count) {
  ++columns_;
  // The name is prefixed with a single length byte. It is followed by a 32-bit type, a 16-bit
  // zero, a 16-bit count and the raw parameter bytes.
  fields_ += char(name.size()) + name;
  Put32(fields_, type);
  Put16(fields_, 0);
  Put16(fields_, count);
  fields_ += parameters;
  return *this;
}

BinaryBuilder& BinaryBuilder::DatasetParameter(const QByteArray& bytes) {
  ++datasetParameters_;
  dataset_ += bytes;
  return *this;
}

BinaryBuilder& BinaryBuilder::Row(unsigned state, std::vector<int> status, const QByteArray& values) {
  ++rows_;
  rowData_ += char(state);
  // Status takes two bits a column, four columns a byte: column c sits in byte c / 4 at bit (c %
  // 4) * 2. With 5 columns the status is 2 bytes, and status 1 for column 1 sets byte 0 to 0x04.
  // The size comes from columns_, so every Field call must come before Row.
  QByteArray bits((columns_ + 3) / 4, '\0');
  for (size_t c = 0; c < status.size(); ++c) bits[int(c >> 2)] = char(bits[int(c >> 2)] | status[c] << ((c & 3) * 2));
  rowData_ += bits + values;
  return *this;
}

BinaryBuilder& BinaryBuilder::DeclaredRows(quint32 rows) {
  declaredRows_ = rows;
  return *this;
}

QByteArray BinaryBuilder::Build() const {
  QByteArray out("\x96\x19\xE0\xBD", 4);
  Put16(out, 2);
  Put16(out, 0);
  Put32(out, 24);
  Put16(out, columns_);
  // A set declaredRows_ wins even when it is 0, because the optional is tested for presence, not
  // value. Otherwise the count of Row calls is written.
  Put32(out, declaredRows_ ? *declaredRows_ : quint32(rows_));
  Put32(out, 1);
  Put16(out, 0);
  out += fields_;
  // The layout is the header, then the field descriptors, the dataset parameter count, the
  // parameter bytes, and last the rows.
  Put16(out, datasetParameters_);
  return out + dataset_ + rowData_;
}

// Writes the low byte first: 0x1234 appends 0x34 then 0x12. Put32 writes its low half first.
void BinaryBuilder::Put16(QByteArray& b, quint32 v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); }
void BinaryBuilder::Put32(QByteArray& b, quint32 v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

QByteArray BinaryBuilder::U16(quint32 v) {
  QByteArray b;
  Put16(b, v);
  return b;
}

QByteArray BinaryBuilder::U32(quint32 v) {
  QByteArray b;
  Put32(b, v);
  return b;
}

QByteArray BinaryBuilder::Parameter(const QByteArray& name, quint32 type, const QByteArray& value) {
  // The layout is a length byte, the name, a 32-bit type and then the value bytes as given.
  return char(name.size()) + name + U32(type) + value;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // If the file cannot be opened, ASSERT_TRUE fails the test and returns from WriteFile before
  // anything is written.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

}  // namespace quiz::test_support
