// SPDX-License-Identifier: GPL-3.0-or-later
// The tests that ship with the kit: every packet is what its source says, and
// the test program reads every one of them without a fault.
#include "platform/text/test_printers.h"
#include "platform/text/windows1251.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_check.h"
#include "quiz/base/test_record.h"
#include "quiz/base/test_source.h"
#include "quiz/base/typed_answer.h"
#include "quiz/test_support/packets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace quiz {
namespace {

using namespace test_support;

const QString kSources = QStringLiteral(KVARTO_SHIPPED_SOURCES);
const QString kBase = QString::fromUtf8(KVARTO_KIT_BASE);

QString ReadText(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

TEST(ShippedBase, PassesTheCheckOfEveryFile) {
  const QStringList files = ListTestFiles(kBase);
  EXPECT_GE(files.size(), 4);
  for (const QString& path : files) EXPECT_EQ(CheckTestFile(path), QStringList()) << path.toStdString();
  const CatalogueLoad load = LoadCatalogue(kBase);
  EXPECT_TRUE(load.error.isEmpty()) << load.error.toStdString();
  EXPECT_EQ(load.catalogue.entries.size(), size_t(files.size()));
  for (const CatalogueEntry& entry : load.catalogue.entries) {
    const platform::Outcome<OpenTest> open = OpenTestFile(entry);
    EXPECT_TRUE(open.ok()) << open.error().toStdString();
  }
}

TEST(ShippedBase, EveryPacketHoldsExactlyWhatItsSourceSays) {
  const QStringList sources = QDir(kSources).entryList({"*.txt"}, QDir::Files, QDir::Name);
  EXPECT_EQ(sources.size(), ListTestFiles(kBase).size());
  int binary = 0;
  for (const QString& name : sources) {
    const QString text = ReadText(QDir(kSources).filePath(name));
    EXPECT_TRUE(platform::FitsWindows1251(text)) << name.toStdString() << ": the code page cannot hold every character";
    const platform::Outcome<DataPacket> source = ParseTestSource(text, name);
    ASSERT_TRUE(source.ok()) << source.error().toStdString();
    const QString stem = QFileInfo(name).completeBaseName();
    const QStringList packets = QDir(kBase).entryList({stem + ".xml", stem + ".cds"}, QDir::Files);
    ASSERT_EQ(packets.size(), 1) << stem.toStdString() << ": no packet, or two";
    binary += packets.front().endsWith(".cds");
    const platform::Outcome<DataPacket> read = ReadDataPacketFile(QDir(kBase).filePath(packets.front()));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->fieldNames, source->fieldNames) << stem.toStdString();
    EXPECT_EQ(read->records, source->records) << stem.toStdString() << ": run `ninja testbase_packets`";
  }
  EXPECT_GE(binary, 1);
  EXPECT_LT(binary * 2, sources.size());
}

TEST(ShippedBase, TestsHaveTwelveToTwentyQuestionsOfBothKinds) {
  for (const QString& path : ListTestFiles(kBase)) {
    const platform::Outcome<DataPacket> read = ReadDataPacketFile(path);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const std::vector<PacketRecord>& records = read->records;
    EXPECT_GE(records.size(), 12u) << path.toStdString();
    EXPECT_LE(records.size(), 20u) << path.toStdString();
    int typed = 0, options = 0;
    for (const PacketRecord& r : records) {
      typed += TextOf(r, kKindField) == kTypedKindText;
      options += TextOf(r, kKindField) == kOptionsKindText;
      if (TextOf(r, kKindField) == kOptionsKindText) {
        const qsizetype lines = SplitAnswerLines(TextOf(r, kAnswersField)).size();
        EXPECT_GE(lines, 2) << path.toStdString();
        EXPECT_LE(lines, 5) << path.toStdString();
      }
    }
    EXPECT_GT(typed, 0) << path.toStdString();
    EXPECT_GT(options, 0) << path.toStdString();
  }
}

// Every record of every shipped packet, with the file it came from.
struct ShippedRecord {
  QString file;
  PacketRecord fields;
};

std::vector<ShippedRecord> ShippedRecords() {
  std::vector<ShippedRecord> all;
  for (const QString& path : ListTestFiles(kBase)) {
    const platform::Outcome<DataPacket> read = ReadDataPacketFile(path);
    EXPECT_TRUE(read.ok()) << read.error().toStdString();
    if (!read.ok()) continue;
    for (const PacketRecord& r : read->records) all.push_back({QFileInfo(path).fileName(), r});
  }
  return all;
}

QStringList AcceptedLines(const PacketRecord& r) {
  QStringList accepted;
  for (QString line : SplitAnswerLines(TextOf(r, kAnswersField))) {
    if (line.contains(kCorrectMarker)) accepted << line.remove(kCorrectMarker);
  }
  return accepted;
}

// The numbers that a student writing in the form the questions ask for (no
// superfluous zeros, a zero before the point) would write with the same
// digits as `key` in the same order, other than `key`'s own value.
QStringList LookAlikes(const QString& key) {
  const bool negative = key.startsWith(QLatin1Char('-'));
  // KvartoTests compares two numbers by value; a program that compares these
  // files' answers as texts alone (as earlier versions did) must not pass a
  // slip either, so the digits are those of the comparison of texts.
  const QString digits = NormaliseAnswer(key).remove(QLatin1Char('-'));
  const double value = key.toDouble();
  QStringList found;
  for (qsizetype point = 1; point <= digits.size(); ++point) {
    const QString whole = digits.left(point);
    const QString fraction = digits.mid(point);
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) continue;
    if (fraction.endsWith(QLatin1Char('0'))) continue;
    const QString candidate = (negative ? QStringLiteral("-") : QString()) + whole +
                              (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
    if (candidate.toDouble() != value) found << candidate;
  }
  return found;
}

TEST(ShippedBase, EveryTypedQuestionSaysHowToWriteItsAnswer) {
  for (const ShippedRecord& r : ShippedRecords()) {
    if (TextOf(r.fields, kKindField) != kTypedKindText) continue;
    EXPECT_TRUE(TextOf(r.fields, kQuestionField).contains(QStringLiteral("Ответ запишите")))
        << r.file.toStdString() << ": " << TextOf(r.fields, kQuestionField).toStdString();
  }
}

// Compared as texts, "1.6" passes for 16 and "17.5" for 1.75.
// Keys are chosen so that no other number written in the asked-for form has
// the same digits: fractions below 1 and whole numbers. A phase of -4.5
// degrees is no plausible slip for -45, so answers in degrees may have them.
TEST(ShippedBase, NoOtherNumberInTheAskedForFormPassesForANumericKey) {
  const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  int numeric = 0;
  for (const ShippedRecord& r : ShippedRecords()) {
    if (TextOf(r.fields, kKindField) != kTypedKindText) continue;
    const QString question = TextOf(r.fields, kQuestionField);
    if (question.contains(QStringLiteral("градусов"))) continue;
    for (const QString& key : AcceptedLines(r.fields)) {
      if (!number.match(key).hasMatch()) continue;
      ++numeric;
      EXPECT_EQ(LookAlikes(key), QStringList()) << r.file.toStdString() << ": " << question.toStdString();
    }
  }
  EXPECT_GT(numeric, 20);
}

TEST(ShippedBase, LookAlikesAreTheNumbersWithThePointMoved) {
  EXPECT_EQ(LookAlikes("1.75"), QStringList({"17.5", "175"}));
  EXPECT_EQ(LookAlikes("16"), QStringList({"1.6"}));
  EXPECT_EQ(LookAlikes("-0.25"), QStringList());
  EXPECT_EQ(LookAlikes("0.80"), QStringList());
  EXPECT_EQ(LookAlikes("5"), QStringList());
  EXPECT_EQ(LookAlikes("90"), QStringList());
}

// Ticking the same box in every question must not pass a test: no box is
// the right one, or one of the right ones, in most option questions.
TEST(ShippedBase, NoOptionPositionIsRightInMostOptionQuestions) {
  std::map<qsizetype, int> rightAt;  // by position from 0
  int questions = 0;
  for (const ShippedRecord& r : ShippedRecords()) {
    if (TextOf(r.fields, kKindField) != kOptionsKindText) continue;
    ++questions;
    const QStringList lines = SplitAnswerLines(TextOf(r.fields, kAnswersField));
    for (qsizetype position = 0; position < lines.size(); ++position) {
      if (lines[position].contains(kCorrectMarker)) ++rightAt[position];
    }
  }
  EXPECT_GE(questions, 20);
  for (const auto& [position, count] : rightAt) {
    EXPECT_LT(count * 2, questions) << "option " << position + 1 << " is right in " << count << " of " << questions;
    // Nor nearly most: a student ticking one box throughout would still do
    // well against the pass marks.
    EXPECT_LE(count * 3, questions) << "option " << position + 1 << " is right in " << count << " of " << questions;
  }
}

// Wordings that once misled: the step response is s(n) as in the guide (the
// program's G(nT) is the impulse response), and "Каков фильтр?" did not say
// whether type or stability was asked.
TEST(ShippedBase, KeepsToTheGuidesNotation) {
  for (const ShippedRecord& r : ShippedRecords()) {
    const QString text = TextOf(r.fields, kQuestionField) + QLatin1Char('\n') + TextOf(r.fields, kAnswersField);
    for (const char* phrase : {"g(", "Каков фильтр?", "до начала y(n)"}) {
      EXPECT_FALSE(text.contains(QString::fromUtf8(phrase))) << r.file.toStdString() << ": " << phrase;
    }
  }
}

}  // namespace
}  // namespace quiz
