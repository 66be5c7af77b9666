// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests of "База тестов/": the catalogue, the settings of one test and
// positional access to its questions.

#include "platform/text/outcome.h"
#include "quiz/base/data_packet.h"
#include "quiz/base/test_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quiz {

inline const QString kCorrectMarker = QStringLiteral(" - Правильный");
inline const QString kWrongMarker = QStringLiteral(" - Неправильный");
inline const QString kTypedKindText = QStringLiteral("Ответ вводится вручную");
inline const QString kOptionsKindText = QStringLiteral("Выводятся варианты ответов");
// The folder of tests, relative to the current folder.
inline const QString kTestFolderName = QStringLiteral("База тестов");

// Fields 0..2 of one record: one question (see test_record.h).
struct TestRecord {
  QString question;  // kQuestionField
  QString answers;   // kAnswersField, lines joined by CR LF
  QString kind;      // kKindField
};

// The most questions one run asks. A student answers each by hand: a
// thousand questions at a few seconds each are hours, more than any lab
// session, while a test of a few hundred questions still runs whole. A count
// beyond it is a slip of the teacher's hand (or a hostile file) and would
// hold the student in a run that cannot end. The catalogue and the checker
// both refuse it.
inline constexpr int kMaxRunQuestions = 1000;

// Why a run of `count` questions cannot be, or nothing: below one or beyond
// kMaxRunQuestions. A clause without the final stop.
std::optional<QString> QuestionCountFault(int count);

struct TestSettings {
  int PassMark = 0;       // kPassMarkField of the first record
  int TimeLimit = 0;      // kTimeLimitField, minutes
  int QuestionCount = 0;  // kQuestionCountField
  int RecordCount = 0;
};

// The settings of a packet that can run as a test.
struct RunSettings {
  TestSettings settings;
  QString questionCountText;  // kQuestionCountField as stored
};

// The one rule of whether a packet can run as a test: its settings, or why
// it cannot, a clause without the final stop (fewer than seven fields, no
// records, field 3, 5 or 6 not a decimal integer, a question count outside
// QuestionCountFault). The catalogue lists, OpenTestFile opens and the
// checker passes exactly the packets it accepts.
platform::Outcome<RunSettings> RunSettingsOf(const DataPacket& packet);

struct CatalogueEntry {
  QString file;   // full path
  QString title;  // kTitleField of the first record
};

struct TestCatalogue {
  std::vector<CatalogueEntry> entries;
  // Removes entry `position`; the entries after it move up by one.
  void RemoveTest(int position);
};

// Every test of the folder that can run, in file-name order (the user's
// locale, case ignored). `error` is empty when every file was listed,
// otherwise one message that names each file left out and why: files that
// cannot be read and tests that cannot run (see OpenTestFile).
struct CatalogueLoad {
  TestCatalogue catalogue;
  QString error;
};
CatalogueLoad LoadCatalogue(const QString& folder);

// A test open for a run.
class OpenTest {
 public:
  const TestSettings& settings() const { return settings_; }
  // Field 6 of the first record as stored, for the question label.
  const QString& questionCountText() const { return questionCountText_; }
  // Record k, 0 <= k < RecordCount.
  TestRecord Record(int k) const;

 private:
  friend platform::Outcome<OpenTest> OpenTestFile(const CatalogueEntry& entry);
  TestSettings settings_;
  QString questionCountText_;
  std::vector<TestRecord> records_;
};

// The test open for a run, or a clear message why it cannot run soundly (see
// RunSettingsOf).
platform::Outcome<OpenTest> OpenTestFile(const CatalogueEntry& entry);

// Field 1 split into lines at CR LF or a lone LF; a trailing break adds no
// empty line. A lone CR is text.
QStringList SplitAnswerLines(const QString& answers);

// The full paths of the files the catalogue considers, in its order: every
// regular file of the folder that is not hidden, links followed; sub-folders,
// pipes, devices and sockets left out.
QStringList ListTestFiles(const QString& folder);

// A decimal integer with an optional sign, blanks around it allowed; nothing
// when the text is not one or does not fit an int.
std::optional<int> ParseDecimalInteger(const QString& text);

}  // namespace quiz
