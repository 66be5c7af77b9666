// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Packets for the test program's tests, written in a few lines: records,
// whole tests and binary packets laid out field by field.

#include "quiz/base/data_packet.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace quiz::test_support {

// A record from C strings; nullptr is NULL.
PacketRecord Record(std::initializer_list<const char*> values);

// The pass mark, time limit and question count of a test's first record as
// stored (test_record.h); nullopt is NULL.
struct TestHeader {
  FieldValue passMark;
  FieldValue timeLimit;
  FieldValue questionCount;
};

// A test of `questions`: the title and the header in their fields of the
// first record, the other records NULL there.
DataPacket TestPacket(const QString& title, const std::vector<TestRecord>& questions, const TestHeader& header);

// A test of `questions` typed questions "Вопрос k" whose answer is k, from 1;
// nullptr leaves a setting NULL.
DataPacket MakeTest(const QString& title, int questions = 3, const char* passMark = "2", const char* timeLimit = "10",
                    const char* count = "3");

// A test the program cannot run, and a part of the reason it gives. One
// table for every place that decides it: the catalogue, opening a test, the
// checker and the editor.
struct RefusalCase {
  const char* name;
  DataPacket test;
  const char* reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os);
std::vector<RefusalCase> RefusalCases();

// Builds binary packets field by field, the way other producers lay them out.
class BinaryBuilder {
 public:
  BinaryBuilder& Field(const QByteArray& name, quint32 type, const QByteArray& parameters = {}, int count = 0);
  BinaryBuilder& DatasetParameter(const QByteArray& bytes);
  // `status`: one code a column (0 value, 1 NULL, 2 not changed).
  BinaryBuilder& Row(unsigned state, std::vector<int> status, const QByteArray& values);
  // The header's row count, when it is to differ from the rows given.
  BinaryBuilder& DeclaredRows(quint32 rows);
  QByteArray Build() const;

  static void Put16(QByteArray& b, quint32 v);
  static void Put32(QByteArray& b, quint32 v);
  static QByteArray U16(quint32 v);
  static QByteArray U32(quint32 v);
  static QByteArray Parameter(const QByteArray& name, quint32 type, const QByteArray& value);

 private:
  int columns_ = 0, rows_ = 0, datasetParameters_ = 0;
  std::optional<quint32> declaredRows_;
  QByteArray fields_, dataset_, rowData_;
};

// Writes `bytes` to `path`; a file that cannot be written fails the test.
void WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace quiz::test_support
