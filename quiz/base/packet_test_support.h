#pragma once
// Helpers for the tests of this folder: packets written in a few lines.

#include "quiz/base/data_packet.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>
#include <ostream>

// Found by argument-dependent lookup, so failures show text, not bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quiz {

// A record from C strings; nullptr is NULL.
inline PacketRecord Record(std::initializer_list<const char*> values) {
  PacketRecord record;
  for (const char* v : values) record.push_back(v ? FieldValue(QString::fromUtf8(v)) : std::nullopt);
  return record;
}

inline QStringList TestFieldNames() {
  return {"QUESTION", "ANSWERS", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"};
}

// A test of `questions` typed questions whose answer is the question number.
inline DataPacket MakeTest(const QString& title, int questions = 3, const char* passMark = "2",
                           const char* timeLimit = "10", const char* count = "3") {
  DataPacket packet;
  packet.fieldNames = TestFieldNames();
  for (int i = 0; i < questions; ++i) {
    PacketRecord record = {QStringLiteral("Вопрос %1").arg(i + 1), QStringLiteral("%1 - Правильный").arg(i + 1),
                           kTypedKindText};
    if (i == 0) {
      record.push_back(passMark ? FieldValue(QString::fromUtf8(passMark)) : std::nullopt);
      record.push_back(title);
      record.push_back(timeLimit ? FieldValue(QString::fromUtf8(timeLimit)) : std::nullopt);
      record.push_back(count ? FieldValue(QString::fromUtf8(count)) : std::nullopt);
    } else {
      record.resize(7);
    }
    packet.records.push_back(record);
  }
  return packet;
}

// Builds binary packets field by field, the way other producers lay them out.
class BinaryBuilder {
 public:
  BinaryBuilder& Field(const QByteArray& name, quint32 type, const QByteArray& parameters = {}, int count = 0) {
    ++columns_;
    fields_ += char(name.size()) + name;
    Put32(fields_, type);
    Put16(fields_, 0);
    Put16(fields_, count);
    fields_ += parameters;
    return *this;
  }
  BinaryBuilder& DatasetParameter(const QByteArray& bytes) {
    ++datasetParameters_;
    dataset_ += bytes;
    return *this;
  }
  // `status`: one code a column (0 value, 1 NULL, 2 not changed).
  BinaryBuilder& Row(unsigned state, std::vector<int> status, const QByteArray& values) {
    ++rows_;
    rowData_ += char(state);
    QByteArray bits((columns_ + 3) / 4, '\0');
    for (size_t c = 0; c < status.size(); ++c) bits[int(c >> 2)] = char(bits[int(c >> 2)] | status[c] << ((c & 3) * 2));
    rowData_ += bits + values;
    return *this;
  }
  // The header's row count, when it is to differ from the rows given.
  BinaryBuilder& DeclaredRows(quint32 rows) {
    declaredRows_ = rows;
    return *this;
  }
  QByteArray Build() const {
    QByteArray out("\x96\x19\xE0\xBD", 4);
    Put16(out, 2);
    Put16(out, 0);
    Put32(out, 24);
    Put16(out, columns_);
    Put32(out, declaredRows_ ? *declaredRows_ : quint32(rows_));
    Put32(out, 1);
    Put16(out, 0);
    out += fields_;
    Put16(out, datasetParameters_);
    return out + dataset_ + rowData_;
  }

  static void Put16(QByteArray& b, quint32 v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); }
  static void Put32(QByteArray& b, quint32 v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
  static QByteArray U16(quint32 v) { QByteArray b; Put16(b, v); return b; }
  static QByteArray U32(quint32 v) { QByteArray b; Put32(b, v); return b; }
  static QByteArray Parameter(const QByteArray& name, quint32 type, const QByteArray& value) {
    return char(name.size()) + name + U32(type) + value;
  }

 private:
  int columns_ = 0, rows_ = 0, datasetParameters_ = 0;
  std::optional<quint32> declaredRows_;
  QByteArray fields_, dataset_, rowData_;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

}  // namespace quiz
