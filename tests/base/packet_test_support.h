#pragma once
// Helpers for the tests of this folder: packets written in a few lines.

#include "tests/base/data_packet.h"
#include "tests/base/packet_writer.h"
#include "tests/base/test_base.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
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

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

}  // namespace quiz
