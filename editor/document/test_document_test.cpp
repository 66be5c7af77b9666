// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/document/test_document.h"

#include "platform/text/test_printers.h"
#include "quiz/base/file_size_limit_for_tests.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_check.h"
#include "quiz/base/test_source.h"
#include "quiz/test_support/packets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <utility>

#include <unistd.h>

namespace editor {
namespace {

using quiz::DataPacket;
using quiz::PacketEncoding;
using quiz::PacketForm;
using quiz::PacketRecord;
using quiz::test_support::Record;

// The markers that end an answer line in field 1: kR marks a line as correct (an accepted typed
// answer or an option to tick), kW marks an option as wrong.
const QString kR = quiz::kCorrectMarker;
const QString kW = quiz::kWrongMarker;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one read
// alike; the saving tests compare these bytes before and after a failed save.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Truncate matters when shorter bytes replace a longer file, as the disk-change cases do. A failed
// ASSERT here ends only this helper, not the calling test, though gtest still records the failure.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A folder of its own for each test, and the files put into it.
class DocumentTest : public ::testing::Test {
 protected:
  // Every file a test makes lives in its own temporary folder. QTemporaryDir removes that folder
  // when the fixture is destroyed.
  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // Writes the packet with the same writer the editor saves with. The default XML in Windows-1251
  // is also the form TestDocument::New() starts in.
  QString Put(const QString& name, const DataPacket& packet, PacketForm form = PacketForm::Xml,
              PacketEncoding encoding = PacketEncoding::Windows1251) {
    WriteBytes(Path(name), quiz::WriteDataPacket(packet, form, encoding));
    return Path(name);
  }
  // A failed open is recorded as a non-fatal failure with the reader's message, and a New()
  // document is returned so the test can go on. Its later expectations then fail instead of
  // touching an empty Outcome.
  TestDocument OpenFile(const QString& path) {
    platform::Outcome<TestDocument> document = TestDocument::Open(path);
    EXPECT_TRUE(document.ok()) << document.error().toStdString();
    return document.ok() ? std::move(*document) : TestDocument::New();
  }

  // gtest builds a new fixture for each test, so no test sees another's files. This matters for
  // the folder title remarks, which read every test in the folder.
  QTemporaryDir dir_;
};

// A test the program cannot run opens in the editor, which says why in the
// checker's words and does not call it runnable: the same table drives the
// catalogue and the checker.
class UnrunnableDocument : public DocumentTest,
                           public ::testing::WithParamInterface<quiz::test_support::RefusalCase> {};

// For each refusal case, the document must open, call the test not runnable, and put the checker's
// blocking remark for the same fault first among its test remarks.
TEST_P(UnrunnableDocument, IsNotRunnableAndSaysWhyInTheCheckersWords) {
  const TestDocument document = OpenFile(Put("t.xml", GetParam().test));
  EXPECT_FALSE(document.Runnable());
  // The refusal must come from quiz::RunSettingsOf itself, so the expected remark is built from
  // the same error the test program would meet.
  const platform::Outcome<quiz::RunSettings> run = quiz::RunSettingsOf(GetParam().test);
  ASSERT_FALSE(run.ok());
  QString blocking = quiz::BlockingRemark(run.error());
  // The document shows the checker's remark with its first letter in upper case, so the expected
  // text is made the same way before comparing.
  blocking[0] = blocking[0].toUpper();
  ASSERT_FALSE(document.TestRemarks().isEmpty());
  EXPECT_EQ(document.TestRemarks().front(), blocking);
  // The case's reason is searched without regard to case, because it may stand at the start of the
  // remark, where its first letter was just raised.
  EXPECT_TRUE(blocking.contains(QString::fromUtf8(GetParam().reason), Qt::CaseInsensitive)) << blocking.toStdString();
}

// Each case is named by its own name field. gtest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, UnrunnableDocument, ::testing::ValuesIn(quiz::test_support::RefusalCases()),
                         [](const ::testing::TestParamInfo<quiz::test_support::RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

// A test of three questions: typed, options, typed; "Тест" 2 of 3 in 10 min.
DataPacket ThreeQuestions() {
  // Fields follow quiz::TestFieldNames. Only record 0 holds settings: field 3 is the pass mark 2,
  // field 4 the title, field 5 ten minutes and field 6 three questions asked. The settings fields
  // of records 1 and 2 are NULL, as the edit tests expect.
  DataPacket packet;
  packet.fieldNames = quiz::TestFieldNames();
  const QString typed = quiz::kTypedKindText, options = quiz::kOptionsKindText;
  packet.records = {
      PacketRecord{QStringLiteral("Первый"), QStringLiteral("0.8") + kR + "\r\n4/5" + kR, typed, QStringLiteral("2"),
                   QStringLiteral("Тест"), QStringLiteral("10"), QStringLiteral("3")},
      PacketRecord{QStringLiteral("Второй"), "да" + kR + "\r\nнет" + kW, options, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt},
      PacketRecord{QStringLiteral("Третий"), "7" + kR, typed, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  return packet;
}

// NULL comes out as "<NULL>" so a check can tell it from an empty string. The indices are not
// checked, so callers must name a record and field that exist.
QString Field(const TestDocument& document, int record, int field) {
  const quiz::FieldValue& value = document.packet().records[size_t(record)][size_t(field)];
  return value ? *value : QStringLiteral("<NULL>");
}

// Only the text changes and kind and lines stay as given, so SetQuestion sees a text-only edit.
// That decides both the undo text and which typing merges.
Question WithText(Question q, const char* text) {
  q.text = QString::fromUtf8(text);
  return q;
}

// The texts are those QuestionAt gives, with LF line breaks. The edit cases compare them to see
// the question order after an edit.
QStringList Texts(const TestDocument& document) {
  QStringList texts;
  for (int i = 0; i < document.questionCount(); ++i) texts << document.QuestionAt(i).text;
  return texts;
}

// ---- opening and saving back every test file there is ----

struct FileCase {
  // Used as the gtest parameter name, so it must stay unique and alphanumeric.
  std::string name;  // for the test's name
  QString path;
  PacketForm form;
  PacketEncoding encoding;
};

// gtest prints a parameter with this in failure messages. Only the file's name is shown, not its
// folder.
void PrintTo(const FileCase& c, std::ostream* os) { *os << QFileInfo(c.path).fileName().toStdString(); }

// Builds one case per .xml or .cds file in four folders. Each name joins the tag, the running case
// count and the ASCII letters and digits of the file name, so Cyrillic names still give unique and
// valid names. For example, "тест-1.xml" as the first case under Kit becomes "Kit0_1xml".
std::vector<FileCase> EveryTestFile() {
  std::vector<FileCase> cases;
  const auto add = [&](const char* tag, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    std::string shown = tag + std::to_string(cases.size()) + "_";
    for (QChar c : name) {
      if (c.unicode() < 128 && c.isLetterOrNumber()) shown += char(c.unicode());
    }
    // The expected form comes from the suffix alone: .cds files must open as binary and all others
    // as XML.
    const bool binary = name.endsWith(QLatin1String(".cds"));
    // The files in UTF-8 or UTF-16 say so in their names.
    const bool utf8 = name.contains(QLatin1String("utf"));
    cases.push_back({shown, path, binary ? PacketForm::Binary : PacketForm::Xml,
                     utf8 ? PacketEncoding::Utf8 : PacketEncoding::Windows1251});
  };
  // The folders come from compile definitions. Joining KVARTO_FUZZ_SEEDS with "/xml" by literal
  // concatenation needs that macro to expand to a string literal.
  for (const auto& [tag, folder] :
       {std::pair{"Kit", KVARTO_KIT_BASE}, std::pair{"Seed", KVARTO_FUZZ_SEEDS "/xml"},
        std::pair{"Seed", KVARTO_FUZZ_SEEDS "/binary"}, std::pair{"Real", KVARTO_SHARED_FIXTURES}}) {
    const QDir dir(QString::fromUtf8(folder));
    // Sorting by name keeps the running indices, and so the test names, the same from run to run.
    for (const QString& name : dir.entryList({"*.xml", "*.cds"}, QDir::Files, QDir::Name)) add(tag, dir.path(), name);
  }
  return cases;
}

class EveryFile : public DocumentTest, public ::testing::WithParamInterface<FileCase> {};

// Works on a copy in the test's own folder, so saving never touches the fixture files. Owner read
// and write are granted so Save can replace the copy even when the source file is read-only.
TEST_P(EveryFile, OpensAndSavesBackTheSameRecordsInTheSameForm) {
  const FileCase& c = GetParam();
  const QString copy = Path(QFileInfo(c.path).fileName());
  ASSERT_TRUE(QFile::copy(c.path, copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  // The reference records are read from the untouched source, not from the copy that will be saved
  // over.
  const platform::Outcome<DataPacket> read = quiz::ReadDataPacketFile(c.path);
  ASSERT_TRUE(read.ok()) << read.error().toStdString();

  TestDocument document = OpenFile(copy);
  EXPECT_EQ(document.form(), c.form);
  EXPECT_EQ(document.encoding(), c.encoding);
  EXPECT_FALSE(document.modified());
  // Each record is one question, even in files whose records are not runnable questions.
  EXPECT_EQ(document.questionCount(), int(read->records.size()));

  // A save with no edits must give back the same field names and records. Reopening the saved file
  // must then find the same form and encoding, so the file keeps the form it came in.
  const platform::Outcome<> saved = document.Save();
  ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
  const platform::Outcome<DataPacket> back = quiz::ReadDataPacketFile(copy);
  ASSERT_TRUE(back.ok()) << back.error().toStdString();
  EXPECT_EQ(back->fieldNames, read->fieldNames);
  EXPECT_EQ(back->records, read->records);
  const TestDocument again = OpenFile(copy);
  EXPECT_EQ(again.form(), c.form);
  EXPECT_EQ(again.encoding(), c.encoding);
}

INSTANTIATE_TEST_SUITE_P(TestFiles, EveryFile, ::testing::ValuesIn(EveryTestFile()),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// A floor on the number of files found, so folders that read as empty make this fail instead of
// leaving EveryFile with nothing to run.
TEST(EveryFileList, HoldsTheKitTestsAndTheReadersFiles) {
  const std::vector<FileCase> cases = EveryTestFile();
  EXPECT_GE(cases.size(), size_t(4 + 12));
}

// The sources of the shipped tests, built as kvarto-testbase builds them,
// in each form a test can be saved in.
TEST_F(DocumentTest, EveryShippedSourceSavesBackInEachForm) {
  // The shipped tests exist as text sources. quiz::ParseTestSource turns each into a packet, which
  // each format then stores as a file.
  const QDir sources(QStringLiteral(KVARTO_SHIPPED_SOURCES));
  const QStringList names = sources.entryList({"*.txt"}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 4);
  for (const QString& name : names) {
    QFile file(sources.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The sources are read as UTF-8. The file name goes to the parser along with the text.
    const platform::Outcome<DataPacket> packet = quiz::ParseTestSource(QString::fromUtf8(file.readAll()), name);
    ASSERT_TRUE(packet.ok()) << packet.error().toStdString();
    // Each source is written in every save format, opened, checked for no remarks, saved, and
    // compared with what was put.
    for (const SaveFormat& format : SaveFormats()) {
      SCOPED_TRACE(name.toStdString() + " as " + format.name.toStdString());
      const QString path = Put(QStringLiteral("t.") + format.suffix, *packet, format.form, format.encoding);
      TestDocument document = OpenFile(path);
      EXPECT_EQ(document.form(), format.form);
      EXPECT_EQ(document.encoding(), format.encoding);
      EXPECT_TRUE(document.TestRemarks().isEmpty());
      ASSERT_TRUE(document.Save().ok());
      const platform::Outcome<DataPacket> back = quiz::ReadDataPacketFile(path);
      ASSERT_TRUE(back.ok());
      EXPECT_EQ(back->records, packet->records);
      // The saved bytes must equal exactly what the writer produces for the records read back, so
      // Save adds nothing beyond the packet.
      EXPECT_EQ(quiz::WriteDataPacket(*back, format.form, format.encoding), ReadBytes(path));
      // Left beside the next form, it would be a second test of the same title.
      ASSERT_TRUE(QFile::remove(path));
    }
  }
}

// ---- hostile files ----

TEST_F(DocumentTest, EveryFileTheReadersRefuseGivesTheReadersMessage) {
  // A valid test in both forms. Every prefix cut from these must either be read as the reader
  // reads it or be refused with the same message.
  const QByteArray test = quiz::WriteDataPacket(ThreeQuestions(), PacketForm::Binary);
  const QByteArray xml = quiz::WriteDataPacket(ThreeQuestions(), PacketForm::Xml);
  // Empty input, blanks, text, zero bytes, a bare declaration and a declaration naming koi8-r,
  // besides the prefixes added below.
  std::vector<QByteArray> refused = {{},
                                     "   ",
                                     "garbage",
                                     QByteArray(1000, '\0'),
                                     "<?xml version=\"1.0\"?>",
                                     "<?xml version=\"1.0\" encoding=\"koi8-r\"?><DATAPACKET/>"};
  // Every third prefix length of the binary bytes and every seventh of the XML, from one byte up
  // to one short of the whole file.
  for (qsizetype n = 1; n < test.size(); n += 3) refused.push_back(test.first(n));
  for (qsizetype n = 1; n < xml.size(); n += 7) refused.push_back(xml.first(n));
  int checked = 0;
  for (const QByteArray& bytes : refused) {
    WriteBytes(Path("bad.cds"), bytes);
    const platform::Outcome<DataPacket> read = quiz::ReadDataPacketFile(Path("bad.cds"));
    const platform::Outcome<TestDocument> document = TestDocument::Open(Path("bad.cds"));
    // Open must succeed exactly when the reader does. The size printed on failure tells which
    // input broke the agreement.
    ASSERT_EQ(document.ok(), read.ok()) << bytes.size();
    if (read.ok()) continue;
    EXPECT_EQ(document.error(), read.error());
    ++checked;
  }
  // Some prefixes may still be read, and those are skipped. More than fifty refusals must have
  // been compared, so the loop cannot pass by skipping them all.
  EXPECT_GT(checked, 50);
  // A path that does not exist and a path that is a folder: both fail with the reader's own
  // message.
  for (const QString& path : {Path("нет такого.xml"), dir_.path()}) {
    const platform::Outcome<TestDocument> document = TestDocument::Open(path);
    ASSERT_FALSE(document.ok());
    EXPECT_EQ(document.error(), quiz::ReadDataPacketFile(path).error());
  }
}

// A table the test program cannot run still opens, says why, and takes the
// settings it lacks.
TEST_F(DocumentTest, ATableWithoutTestFieldsOpensAndIsGivenThem) {
  // Two fields of its own and no records at all: no question to show and none of the seven fields
  // a test needs.
  DataPacket packet;
  packet.fieldNames = QStringList{"A", "B"};
  TestDocument document = OpenFile(Put("two.xml", packet));
  // QuestionAt(0) and Preview(0) past the end give an empty Question and an unrecognised kind
  // instead of failing.
  EXPECT_EQ(document.questionCount(), 0);
  EXPECT_FALSE(document.Runnable());
  ASSERT_EQ(document.TestRemarks().size(), 1);
  EXPECT_TRUE(document.TestRemarks().front().startsWith(QStringLiteral("Полей в таблице: 2")))
      << document.TestRemarks().front().toStdString();
  EXPECT_EQ(document.QuestionAt(0), Question());
  EXPECT_EQ(document.Preview(0).kind, quiz::AnswerKind::Unrecognised);

  // Setting the title fills in what is missing. The table already has two fields, so fields 2 to 6
  // take the test's names after A and B, and one record is added to hold the title.
  document.SetSetting(Setting::Title, QStringLiteral("Новое"));
  EXPECT_EQ(document.packet().fieldNames,
            (QStringList{"A", "B", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"}));
  EXPECT_EQ(document.questionCount(), 1);
  EXPECT_EQ(document.SettingText(Setting::Title), QStringLiteral("Новое"));
  // One undo takes back the added field names and the added record together, and the document
  // counts as unmodified again.
  document.Undo();
  EXPECT_EQ(document.packet().fieldNames, packet.fieldNames);
  EXPECT_FALSE(document.modified());
}

// Whatever shape the table has, every operation of the window is safe on
// it, and what is saved reads back as the editor shows it.
TEST_F(DocumentTest, EveryOperationWorksOnTablesOfAnyShape) {
  // Twenty-one tables, from no fields to more than seven and from no records to three. Each must
  // survive every window operation and a full undo and redo.
  for (int fields : {0, 1, 2, 3, 5, 7, 9}) {
    for (int records : {0, 1, 3}) {
      SCOPED_TRACE(std::to_string(fields) + " fields, " + std::to_string(records) + " records");
      DataPacket packet;
      for (int f = 0; f < fields; ++f) packet.fieldNames.append(QStringLiteral("F%1").arg(f));
      for (int r = 0; r < records; ++r) {
        // Each record gets as many NULL fields as there are field names. Field 0 holds a text
        // whenever there is a field to hold it.
        packet.records.emplace_back(size_t(fields));
        if (fields > 0) packet.records.back().Set(0, QStringLiteral("q%1").arg(r));
      }
      TestDocument document = OpenFile(Put("odd.xml", packet));
      // Indices from one below the first question to one past the last must be answered without
      // failing.
      for (int i = -1; i <= records; ++i) {
        (void)document.QuestionAt(i);
        (void)document.QuestionRemarks(i);
        (void)document.Preview(i);
        (void)document.Mark(i, QStringLiteral("x"), {true, true, true, true, true});
      }
      for (Setting setting : kSettings) {
        (void)document.SettingValue(setting);
        (void)document.Limits(setting);
      }
      // Some calls here use indices out of range on purpose: one past the end, a move target of -1
      // when there are no records, and 99 for insert and remove. Only that nothing fails is
      // checked, and that the undo round trip holds.
      document.SetQuestion(0, WithText(NewQuestion(), "Вопрос"));
      document.SetQuestion(records, WithText(NewQuestion(), "за концом"));
      document.MoveQuestion(0, records - 1);
      document.DuplicateQuestion(0);
      document.AddQuestion(NewQuestion(quiz::AnswerKind::Typed));
      document.SetSettingValue(Setting::QuestionCount, 2);
      document.RemoveQuestion(0);
      document.MoveQuestion(document.questionCount() - 1, 0);
      document.InsertQuestion(99, NewQuestion());
      document.RemoveQuestion(99);
      // Saved as UTF-8 XML midway. Then undoing every step must give back the exact field names
      // and records first opened, including fields the edits added.
      ASSERT_TRUE(document.SaveAs(Path("odd-saved.xml"), PacketForm::Xml, PacketEncoding::Utf8).ok());
      while (document.CanUndo()) document.Undo();
      EXPECT_EQ(document.packet().fieldNames, packet.fieldNames);
      EXPECT_EQ(document.packet().records, packet.records);
      while (document.CanRedo()) document.Redo();
      EXPECT_FALSE(document.modified());
      EXPECT_EQ(quiz::ReadDataPacketFile(Path("odd-saved.xml"))->records, document.packet().records);
    }
  }
}

// ---- a new test ----

TEST_F(DocumentTest, ANewTestRunsAndSavesInEveryForm) {
  // A new test has no path, has the seven test fields and one question, and counts as unmodified
  // until edited.
  TestDocument document = TestDocument::New();
  EXPECT_TRUE(document.path().isEmpty());
  EXPECT_EQ(document.displayName(), QStringLiteral("Новый тест"));
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(document.packet().fieldNames.size(), 7);
  EXPECT_EQ(document.questionCount(), 1);
  // The checker's remarks on a new test are warnings only. Each names the question counting from 1
  // and its record counting from 0.
  EXPECT_TRUE(document.Runnable());
  // Runnable; the remarks ask for the question's text and the options' texts.
  EXPECT_EQ(
      quiz::CheckPacket(document.packet()),
      QStringList({QStringLiteral("вопрос 1 (запись 0): текст вопроса пуст; студент увидит пустой вопрос."),
                   QStringLiteral("вопрос 1 (запись 0): вариант 1 без текста; студент увидит флажок без подписи."),
                   QStringLiteral("вопрос 1 (запись 0): вариант 2 без текста; студент увидит флажок без подписи.")}));
  // Save needs a path, and a new test has none. Each SaveAs below gives it one, and the file name
  // becomes the display name.
  EXPECT_FALSE(document.Save().ok());
  for (const SaveFormat& format : SaveFormats()) {
    const QString path = Path(QStringLiteral("новый.") + format.suffix);
    ASSERT_TRUE(document.SaveAs(path, format.form, format.encoding).ok());
    EXPECT_EQ(document.path(), path);
    EXPECT_EQ(document.displayName(), QStringLiteral("новый.") + format.suffix);
    const TestDocument again = OpenFile(path);
    EXPECT_EQ(again.form(), format.form);
    EXPECT_EQ(again.encoding(), format.encoding);
    EXPECT_EQ(again.packet().records, document.packet().records);
  }
}

// ---- settings ----

TEST_F(DocumentTest, SettingsReadAsTextAndAsNumbersWithTheirLimits) {
  // Number settings are parsed from the stored text, and the title never gives a number.
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  EXPECT_EQ(document.SettingText(Setting::Title), QStringLiteral("Тест"));
  EXPECT_EQ(document.SettingValue(Setting::PassMark), 2);
  EXPECT_EQ(document.SettingValue(Setting::Minutes), 10);
  EXPECT_EQ(document.SettingValue(Setting::QuestionCount), 3);
  EXPECT_EQ(document.SettingValue(Setting::Title), std::nullopt);
  // At least one question must be asked, while the time limit may be zero. Every setting, the
  // title included, explains its meaning.
  EXPECT_EQ(document.Limits(Setting::QuestionCount).minimum, 1);
  EXPECT_EQ(document.Limits(Setting::Minutes).minimum, 0);
  for (Setting setting : kSettings) EXPECT_FALSE(document.Limits(setting).meaning.isEmpty());

  // Blanks around a number still read as that number, but the field keeps the text exactly as
  // typed.
  document.SetSetting(Setting::Minutes, QStringLiteral(" 15 "));
  EXPECT_EQ(document.SettingValue(Setting::Minutes), 15);
  EXPECT_EQ(Field(document, 0, 5), QStringLiteral(" 15 "));
  // Text that is not a decimal integer gives no value and makes the test not runnable.
  document.SetSetting(Setting::Minutes, QStringLiteral("много"));
  EXPECT_EQ(document.SettingValue(Setting::Minutes), std::nullopt);
  EXPECT_FALSE(document.Runnable());
}

// A pass mark above the number of questions asked is kept as typed, in
// either order, with the checker's remark; raising the count mends it.
TEST_F(DocumentTest, APassMarkAboveTheCountIsKeptWithARemark) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  // The checker's remark for pass mark 2 with one question asked.
  const QString remark = QStringLiteral("Проходной балл (2) больше числа вопросов (1); тест нельзя сдать.");
  // Lowering the count below the pass mark keeps the pass mark. The maximum reported for the pass
  // mark still admits 2, so the window will not clamp it.
  document.SetSettingValue(Setting::QuestionCount, 1);
  EXPECT_GE(document.Limits(Setting::PassMark).maximum, 2);
  EXPECT_EQ(document.SettingValue(Setting::PassMark), 2);
  EXPECT_TRUE(document.TestRemarks().contains(remark)) << document.TestRemarks().join('|').toStdString();

  // Changed last, the pass mark is still kept as typed, and the same remark remains.
  document.SetSettingValue(Setting::PassMark, 1);
  document.SetSettingValue(Setting::PassMark, 2);
  EXPECT_EQ(document.SettingValue(Setting::PassMark), 2);
  EXPECT_TRUE(document.TestRemarks().contains(remark)) << document.TestRemarks().join('|').toStdString();

  // With two questions asked, the pass mark of 2 is reachable and the test has no remarks left.
  document.SetSettingValue(Setting::QuestionCount, 2);
  EXPECT_EQ(document.SettingValue(Setting::PassMark), 2);
  EXPECT_TRUE(document.TestRemarks().isEmpty()) << document.TestRemarks().join('|').toStdString();
}

// ---- edits, undo and redo ----

struct EditCase {
  // The case's name, the one edit it makes, the undo text it must leave, and the question texts
  // after the edit.
  const char* name;
  std::function<void(TestDocument&)> edit;
  QString undoText;
  QStringList questionsAfter;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edits : public DocumentTest, public ::testing::WithParamInterface<EditCase> {};

// Every case must make one undo step. Undo restores the records exactly and leaves nothing more to
// undo; redo gives back exactly what the edit made.
TEST_P(Edits, ChangeTheTestAndUndoAndRedoExactly) {
  const EditCase& c = GetParam();
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  const DataPacket before = document.packet();
  c.edit(document);
  const DataPacket after = document.packet();
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(Texts(document), c.questionsAfter);
  // The settings are the test's, in the first record whatever moved.
  EXPECT_EQ(document.SettingText(Setting::Title), QStringLiteral("Тест"));
  EXPECT_EQ(document.SettingValue(Setting::QuestionCount), 3);
  for (int k = 1; k < document.questionCount(); ++k) EXPECT_EQ(Field(document, k, 4), QStringLiteral("<NULL>")) << k;
  EXPECT_TRUE(document.CanUndo());
  EXPECT_EQ(document.UndoText(), c.undoText);
  document.Undo();
  EXPECT_EQ(document.packet().records, before.records);
  EXPECT_FALSE(document.modified());
  EXPECT_FALSE(document.CanUndo());
  EXPECT_EQ(document.RedoText(), c.undoText);
  document.Redo();
  EXPECT_EQ(document.packet().records, after.records);
  EXPECT_TRUE(document.modified());
  EXPECT_FALSE(document.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Edits,
    ::testing::Values(EditCase{"Text",
                               [](TestDocument& d) { d.SetQuestion(1, WithText(d.QuestionAt(1), "Новый")); },
                               QStringLiteral("изменение текста вопроса"),
                               {"Первый", "Новый", "Третий"}},
                      EditCase{"Kind",
                               [](TestDocument& d) {
                                 // A typed question turned into an options question keeps its
                                 // lines. Only the kind changes, so the step is named after the
                                 // kind.
                                 Question q = d.QuestionAt(2);
                                 q.kind = quiz::kOptionsKindText;
                                 d.SetQuestion(2, q);
                               },
                               QStringLiteral("изменение вида ответа"),
                               {"Первый", "Второй", "Третий"}},
                      EditCase{"Tick",
                               [](TestDocument& d) {
                                 // Ticking the wrong option of question 2 changes only its marker.
                                 Question q = d.QuestionAt(1);
                                 q.lines[1].correct = true;
                                 d.SetQuestion(1, q);
                               },
                               QStringLiteral("изменение отметки правильного ответа"),
                               {"Первый", "Второй", "Третий"}},
                      EditCase{"AddLine",
                               [](TestDocument& d) {
                                 Question q = d.QuestionAt(1);
                                 // A new unticked option appended to question 2.
                                 q.lines.push_back({QStringLiteral("может быть"), false});
                                 d.SetQuestion(1, q);
                               },
                               QStringLiteral("добавление строки ответа"),
                               {"Первый", "Второй", "Третий"}},
                      EditCase{"RemoveLine",
                               [](TestDocument& d) {
                                 Question q = d.QuestionAt(1);
                                 // Drops the last option of question 2.
                                 q.lines.pop_back();
                                 d.SetQuestion(1, q);
                               },
                               QStringLiteral("удаление строки ответа"),
                               {"Первый", "Второй", "Третий"}},
                      EditCase{"Title",
                               [](TestDocument& d) {
                                 // The title is typed away and back, then the typing is ended and
                                 // the minutes are changed. After one undo the records equal those
                                 // opened and nothing is left to undo, so typing the title away
                                 // and back leaves no step of its own.
                                 d.SetSetting(Setting::Title, QStringLiteral("Другой"));
                                 d.SetSetting(Setting::Title, QStringLiteral("Тест"));
                                 d.EndTyping();
                                 d.SetSetting(Setting::Minutes, QStringLiteral("20"));
                               },
                               QStringLiteral("изменение времени на тест"),
                               {"Первый", "Второй", "Третий"}},
                      EditCase{"InsertFirst",
                               [](TestDocument& d) { d.InsertQuestion(0, WithText(NewQuestion(), "Нулевой")); },
                               QStringLiteral("добавление вопроса"),
                               {"Нулевой", "Первый", "Второй", "Третий"}},
                      EditCase{
                          "Add",
                          [](TestDocument& d) { EXPECT_EQ(d.AddQuestion(WithText(NewQuestion(), "Четвёртый")), 3); },
                          QStringLiteral("добавление вопроса"),
                          {"Первый", "Второй", "Третий", "Четвёртый"}},
                      EditCase{"DuplicateFirst",
                               [](TestDocument& d) { EXPECT_EQ(d.DuplicateQuestion(0), 1); },
                               QStringLiteral("копирование вопроса"),
                               {"Первый", "Первый", "Второй", "Третий"}},
                      EditCase{"RemoveFirst",
                               [](TestDocument& d) { EXPECT_TRUE(d.RemoveQuestion(0)); },
                               QStringLiteral("удаление вопроса"),
                               {"Второй", "Третий"}},
                      EditCase{"RemoveLast",
                               [](TestDocument& d) { EXPECT_TRUE(d.RemoveQuestion(2)); },
                               QStringLiteral("удаление вопроса"),
                               {"Первый", "Второй"}},
                      EditCase{"MoveFirstDown",
                               [](TestDocument& d) { d.MoveQuestion(0, 2); },
                               QStringLiteral("перемещение вопроса"),
                               {"Второй", "Третий", "Первый"}},
                      EditCase{"MoveLastUp",
                               [](TestDocument& d) { d.MoveQuestion(2, 0); },
                               QStringLiteral("перемещение вопроса"),
                               {"Третий", "Первый", "Второй"}},
                      EditCase{"MoveMiddle",
                               [](TestDocument& d) { d.MoveQuestion(1, 2); },
                               QStringLiteral("перемещение вопроса"),
                               {"Первый", "Третий", "Второй"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// After the first question moves down, the new first record takes all four settings exactly as the
// file stored them, and the moved record is left with NULL in those fields. Undo selects question
// 0 and redo selects question 1, the question's index before and after the move.
TEST_F(DocumentTest, SettingsMoveIntoTheNewFirstRecordWholeAndBackOnUndo) {
  TestDocument document = OpenFile(Put("t.cds", ThreeQuestions(), PacketForm::Binary));
  document.MoveQuestion(0, 1);
  EXPECT_EQ(Field(document, 0, 0), QStringLiteral("Второй"));
  for (int field : {3, 4, 5, 6}) {
    // The reference comes from opening the saved file again, so the stored forms are compared, not
    // parsed values.
    EXPECT_EQ(Field(document, 0, field), Field(OpenFile(Path("t.cds")), 0, field)) << field;
    EXPECT_EQ(Field(document, 1, field), QStringLiteral("<NULL>")) << field;
  }
  EXPECT_EQ(document.Undo(), 0);
  EXPECT_EQ(document.packet().records, ThreeQuestions().records);
  EXPECT_EQ(document.Redo(), 1);
}

// The only question holds the settings, so removing it is refused and records no undo step.
TEST_F(DocumentTest, TheOnlyQuestionStaysForItHoldsTheSettings) {
  TestDocument document = TestDocument::New();
  EXPECT_FALSE(document.CanRemoveQuestion());
  EXPECT_FALSE(document.RemoveQuestion(0));
  EXPECT_EQ(document.questionCount(), 1);
  EXPECT_FALSE(document.CanUndo());
}

// Three text changes of question 2 merge into one step, and so do two changes of one of its lines.
// Question 3's "Т" and "Тр" merge, EndTyping parts them from "Тре", and the two titles merge. That
// gives five steps, undone newest first.
TEST_F(DocumentTest, ConsecutiveTypingInOneFieldIsOneUndoStep) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  for (const char* text : {"П", "Пр", "Про"}) document.SetQuestion(1, WithText(document.QuestionAt(1), text));
  for (const char* text : {"да!", "да!!"}) {
    Question q = document.QuestionAt(1);
    q.lines[0].text = QString::fromUtf8(text);
    document.SetQuestion(1, q);
  }
  // Another question, another field.
  document.SetQuestion(2, WithText(document.QuestionAt(2), "Т"));
  document.SetQuestion(2, WithText(document.QuestionAt(2), "Тр"));
  document.EndTyping();
  document.SetQuestion(2, WithText(document.QuestionAt(2), "Тре"));
  for (const char* title : {"А", "Аб"}) document.SetSetting(Setting::Title, QString::fromUtf8(title));

  // The names of the five steps in the order they are undone, the title first.
  const QStringList expected = {"изменение названия теста", "изменение текста вопроса", "изменение текста вопроса",
                                "изменение строки ответа", "изменение текста вопроса"};
  QStringList undone;
  while (document.CanUndo()) {
    undone << document.UndoText();
    document.Undo();
  }
  EXPECT_EQ(undone, expected);
  // Undoing every step restores the records of the file, so the document is unmodified.
  EXPECT_EQ(document.packet().records, ThreeQuestions().records);
  EXPECT_FALSE(document.modified());
}

// modified() compares with what was last saved, not with what was opened. After the save, the
// first undo comes back to "А", which is unmodified; the second goes back to the file as opened,
// which is now modified.
TEST_F(DocumentTest, ModifiedMeansDifferentFromTheFileAsSaved) {
  const QString path = Put("t.xml", ThreeQuestions());
  TestDocument document = OpenFile(path);
  document.SetQuestion(0, WithText(document.QuestionAt(0), "А"));
  ASSERT_TRUE(document.Save().ok());
  EXPECT_FALSE(document.modified());
  // Saving ends the typing: the next letter is a step of its own.
  document.SetQuestion(0, WithText(document.QuestionAt(0), "Аб"));
  EXPECT_TRUE(document.modified());
  document.Undo();
  EXPECT_FALSE(document.modified());
  document.Undo();
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.packet().records, ThreeQuestions().records);
  // A new edit drops what could be redone.
  document.RemoveQuestion(2);
  EXPECT_FALSE(document.CanRedo());
}

// Each of 1100 minute changes is its own step, but only the newest 1000 are kept. Minutes run from
// 100 to 1199, the first hundred steps are dropped, and the oldest state left holds 199. Settings
// steps return -1 from Undo, which is how the steps are counted.
TEST_F(DocumentTest, TheOldestStepsGoFirstWhenUndoIsFull) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  for (int k = 0; k < 1100; ++k) {
    document.SetSettingValue(Setting::Minutes, k + 100);
    document.EndTyping();
  }
  int steps = 0;
  while (document.CanUndo()) steps += document.Undo() == -1;
  EXPECT_EQ(steps, 1000);
  EXPECT_EQ(document.SettingValue(Setting::Minutes), 199);
  EXPECT_TRUE(document.modified());
}

// Storing what is already stored, and moving a question onto its own place, make no step and leave
// the document unmodified.
TEST_F(DocumentTest, SettingTheSameValueAgainIsNoStep) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  document.SetSetting(Setting::Title, QStringLiteral("Тест"));
  document.SetQuestion(1, document.QuestionAt(1));
  document.MoveQuestion(1, 1);
  EXPECT_FALSE(document.CanUndo());
  EXPECT_FALSE(document.modified());
}

// ---- answer lines ----

struct LinesCase {
  // The kind and stored field 1 put into question 2, the edit the window makes, and the exact
  // field 1 expected after SetQuestion.
  const char* name;
  QString kind;
  QString stored;  // field 1 as read
  std::function<void(Question&)> edit;
  QString expected;  // field 1 after the edit
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class Lines : public DocumentTest, public ::testing::WithParamInterface<LinesCase> {};

// Field 1 is compared exactly as stored. Reading the question again must give as many lines as the
// window passed, so nothing typed splits or merges lines.
TEST_P(Lines, KeepWhatTheEditLeavesAndMarkWhatItMakes) {
  const LinesCase& c = GetParam();
  DataPacket packet = ThreeQuestions();
  packet.records[1].Set(1, c.stored);
  packet.records[1].Set(2, c.kind);
  TestDocument document = OpenFile(Put("t.xml", packet));
  Question q = document.QuestionAt(1);
  c.edit(q);
  document.SetQuestion(1, q);
  EXPECT_EQ(Field(document, 1, 1), c.expected);
  // Read back, the lines are what the window was given.
  EXPECT_EQ(document.QuestionAt(1).lines.size(), q.lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Lines,
    ::testing::Values(
        LinesCase{"TextOnlyKeepsLfBreaks", quiz::kTypedKindText, "a" + kR + "\nb" + kR,
                  [](Question& q) { q.text = "x"; }, "a" + kR + "\nb" + kR},
        LinesCase{"OneLineEditedOthersKeepTheirForm", quiz::kOptionsKindText, "a - Правильный!\nb" + kW + "\nc",
                  [](Question& q) { q.lines[1].text = "B"; }, "a - Правильный!\r\nB" + kW + "\r\nc"},
        LinesCase{"NewTypedLineNotAcceptedHasNoMark", quiz::kTypedKindText, "a" + kR,
                  [](Question& q) {
                    // A new unticked line of a typed answer is stored with no marker.
                    q.lines.push_back({"b", false});
                  },
                  "a" + kR + "\r\nb"},
        LinesCase{"NewOptionIsMarkedWrong", quiz::kOptionsKindText, "a" + kR,
                  [](Question& q) {
                    // A new unticked option is stored with the wrong marker.
                    q.lines.push_back({"b", false});
                  },
                  "a" + kR + "\r\nb" + kW},
        LinesCase{"AnEmptyLastLineIsKept", quiz::kTypedKindText, "a" + kR, [](Question& q) { q.lines.push_back({}); },
                  "a" + kR + "\r\n" + kW},
        LinesCase{"TickedLineGetsTheMark", quiz::kTypedKindText, "a" + kR + "\r\nb",
                  [](Question& q) { q.lines[1].correct = true; }, "a" + kR + "\r\nb" + kR},
        LinesCase{"MarkersAndBreaksTypedIntoALineAreDropped", quiz::kOptionsKindText, "a" + kR,
                  [](Question& q) { q.lines[0].text = "x" + kR + "\ny"; }, "x y" + kR},
        LinesCase{"ARemovalJoiningAMarkerRemovesItToo", quiz::kOptionsKindText, "a" + kR,
                  [](Question& q) {
                    // Dropping the typed correct marker joins the text around it into a marker of
                    // its own, which is dropped too. The empty, unticked line left is stored as
                    // the wrong marker alone.
                    q.lines[0].text = " - Пра" + kR + "вильный";
                    q.lines[0].correct = false;
                  },
                  QString(kW)},
        LinesCase{"UnknownKindKeepsItsText", "Что-то своё", "a\r\nb", [](Question& q) { q.text = "x"; }, "a\r\nb"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// Question text is shown with LF and stored as given until it changes. A changed text is stored
// with CR LF. Typing the stored CR LF text again is no change, so Undo still finds the earlier
// step on question 2 and returns 1.
TEST_F(DocumentTest, QuestionTextIsShownWithLfAndStoredWithCrLf) {
  DataPacket packet = ThreeQuestions();
  packet.records[1].Set(0, QStringLiteral("a\nb"));
  packet.records[2].Set(0, QStringLiteral("c\r\nd"));
  TestDocument document = OpenFile(Put("t.xml", packet));
  EXPECT_EQ(document.QuestionAt(2).text, QStringLiteral("c\nd"));
  // An edit of the lines leaves the text as stored.
  Question q = document.QuestionAt(1);
  q.lines[0].correct = false;
  document.SetQuestion(1, q);
  EXPECT_EQ(Field(document, 1, 0), QStringLiteral("a\nb"));
  document.SetQuestion(1, WithText(document.QuestionAt(1), "a\nb\nc"));
  EXPECT_EQ(Field(document, 1, 0), QStringLiteral("a\r\nb\r\nc"));
  // The same text with CR LF is no change.
  document.EndTyping();
  document.SetQuestion(2, WithText(document.QuestionAt(2), "c\r\nd"));
  EXPECT_EQ(document.Undo(), 1);
  document.Redo();
  // An inserted question's text is stored with CR LF, and the preview shows it as the test program
  // would, CR LF included.
  EXPECT_EQ(document.InsertQuestion(0, WithText(NewQuestion(), "x\ny")), 0);
  EXPECT_EQ(Field(document, 0, 0), QStringLiteral("x\r\ny"));
  EXPECT_EQ(document.Preview(0).text, QStringLiteral("x\r\ny"));
}

// Of seven options only indices 0 to 4 are shown. For a typed answer every line counts, so IsShown
// holds even at index 6.
TEST_F(DocumentTest, OptionsFromTheSixthOnAreNotShown) {
  Question q = NewQuestion(quiz::AnswerKind::Options);
  q.lines.resize(7);
  for (int j = 0; j < 7; ++j) EXPECT_EQ(q.IsShown(j), j < 5) << j;
  q.kind = quiz::kTypedKindText;
  EXPECT_TRUE(q.IsShown(6));
}

// ---- remarks ----

TEST_F(DocumentTest, RemarksAreTheCheckersSplitByQuestion) {
  // Five questions asked out of three gives a test remark. An options question with no correct
  // option and LF-only breaks gives two question remarks. An unknown kind gives one. None of these
  // blocks a run.
  DataPacket packet = ThreeQuestions();
  packet.records[0].Set(6, QStringLiteral("5"));  // more asked than there are
  packet.records[1].Set(1, "да" + kW + "\nнет");  // no correct option, LF only
  packet.records[2].Set(2, QStringLiteral("Иное"));
  TestDocument document = OpenFile(Put("t.xml", packet));
  EXPECT_EQ(document.TestRemarks(),
            QStringList{"Вопросов за прогон (5) больше, чем вопросов в файле (3); вопросы будут повторяться."});
  EXPECT_TRUE(document.QuestionRemarks(0).isEmpty());
  EXPECT_EQ(document.QuestionRemarks(1).size(), 2);
  EXPECT_TRUE(document.QuestionRemarks(1)[0].startsWith(QStringLiteral("Среди показанных вариантов нет")));
  EXPECT_TRUE(document.QuestionRemarks(1)[1].contains(QStringLiteral("LF")));
  EXPECT_EQ(document.QuestionRemarks(2).size(), 1);
  EXPECT_TRUE(document.Runnable());
  // Every remark of the checker is shown, each once.
  int shown = document.TestRemarks().size();
  for (int i = 0; i < document.questionCount(); ++i) shown += document.QuestionRemarks(i).size();
  EXPECT_EQ(shown, quiz::CheckPacket(document.packet()).size());

  // Ticking a line and any edit of the lines mends both remarks of question 2.
  Question q = document.QuestionAt(1);
  q.lines[1].correct = true;
  document.SetQuestion(1, q);
  EXPECT_TRUE(document.QuestionRemarks(1).isEmpty()) << document.QuestionRemarks(1).join('|').toStdString();
  document.Undo();
  EXPECT_EQ(document.QuestionRemarks(1).size(), 2);
  document.Redo();
  EXPECT_TRUE(document.QuestionRemarks(1).isEmpty());
  // Indices outside the questions have no remarks.
  EXPECT_TRUE(document.QuestionRemarks(3).isEmpty());
  EXPECT_TRUE(document.QuestionRemarks(-1).isEmpty());
  // Zero questions asked blocks the run. The test remark is the checker's blocking remark for that
  // fault, capitalised as before.
  document.SetSettingValue(Setting::QuestionCount, 0);
  EXPECT_FALSE(document.Runnable());
  // The checker's own remark, capitalised.
  QString blocking = quiz::BlockingRemark(*quiz::QuestionCountFault(0));
  blocking[0] = blocking[0].toUpper();
  EXPECT_TRUE(document.TestRemarks().contains(blocking)) << document.TestRemarks().join('|').toStdString();
}

// Each remark carries its record index and whether it blocks a run. CheckPacket prefixes it with
// the question number, the record plus one, and the record: "вопрос 3 (запись 2): ".
TEST(PacketRemarks, TheCheckerReportsEachRemarkWithItsRecord) {
  DataPacket packet = ThreeQuestions();
  // A typed answer line with no correct marker, which the checker remarks on without blocking the
  // run.
  packet.records[2].Set(1, QStringLiteral("7"));
  const std::vector<quiz::PacketRemark> remarks = quiz::PacketRemarks(packet);
  ASSERT_EQ(remarks.size(), 1u);
  EXPECT_EQ(remarks[0].record, 2);
  EXPECT_FALSE(remarks[0].blocking);
  EXPECT_EQ(quiz::CheckPacket(packet), QStringList{"вопрос 3 (запись 2): " + remarks[0].text});
}

// The checker's remarks on a line that gives points for nothing and on a
// blank check box agree with what the test program does with such a line.
struct BlankLineCase {
  // The case's name, the kind and field 1 put into question 2, and whether the test program would
  // take a line as blank.
  const char* name;
  QString kind;
  QString lines;
  bool blank;  // an empty answer is marked right, or an option is shown without text
};
void PrintTo(const BlankLineCase& c, std::ostream* os) { *os << c.name; }

class BlankAnswerLine : public DocumentTest, public testing::WithParamInterface<BlankLineCase> {};

// For a typed question, blank means an empty answer is marked right. For options, it means a shown
// option's caption is empty after trimming. The checker must remark exactly in these cases.
TEST_P(BlankAnswerLine, IsRemarkedExactlyWhenTheTestProgramWouldTakeItSo) {
  const BlankLineCase& c = GetParam();
  DataPacket packet = ThreeQuestions();
  packet.records[1].Set(2, c.kind);
  packet.records[1].Set(1, c.lines);
  TestDocument document = OpenFile(Put("t.xml", packet));
  const quiz::PresentedQuestion shown = document.Preview(1);
  bool blankShown = false;
  // Only the options the student sees are looked at, so a blank sixth option does not count.
  for (int i = 0; i < shown.shownOptionCount(); ++i) blankShown |= shown.options[size_t(i)].caption.trimmed().isEmpty();
  // An empty typed answer with no ticks.
  const bool emptyIsRight = document.Mark(1, QString(), {}).right;
  EXPECT_EQ(c.kind == quiz::kTypedKindText ? emptyIsRight : blankShown, c.blank);

  const QString remarks = document.QuestionRemarks(1).join('|');
  const bool remarked = remarks.contains(QStringLiteral("пустой ответ будет засчитан верным")) ||
                        remarks.contains(QStringLiteral("флажок без подписи"));
  EXPECT_EQ(remarked, c.blank) << remarks.toStdString();
}

const QString kTyped = quiz::kTypedKindText;
const QString kOptions = quiz::kOptionsKindText;

// By these cases, blanks, tabs and the punctuation .,;_ around a right line make it count as
// empty, while a tab between underscores, an asterisk or a zero do not. A blank line marked wrong
// is not remarked, and a blank sixth option is not shown and so not remarked.
INSTANTIATE_TEST_SUITE_P(Lines, BlankAnswerLine,
                         testing::Values(BlankLineCase{"EmptyRightLine", kTyped, "0.5" + kR + "\r\n" + kR, true},
                                         BlankLineCase{"BlanksRightLine", kTyped, "  " + kR, true},
                                         BlankLineCase{"PunctuationRightLine", kTyped, " .,;_ " + kR, true},
                                         BlankLineCase{"TabAroundRightLine", kTyped, "\t" + kR, true},
                                         BlankLineCase{"TabInsideRightLine", kTyped, "_\t_" + kR, false},
                                         BlankLineCase{"AsteriskRightLine", kTyped, "*" + kR, false},
                                         BlankLineCase{"ZeroRightLine", kTyped, "0" + kR, false},
                                         BlankLineCase{"EmptyWrongLine", kTyped, "0.5" + kR + "\r\n" + kW, false},
                                         BlankLineCase{"EmptyOption", kOptions, "да" + kR + "\r\n\r\nнет" + kW, true},
                                         BlankLineCase{"MarkerOnlyOption", kOptions, "да" + kR + "\r\n " + kW, true},
                                         BlankLineCase{"BlankRightOption", kOptions, "  " + kR + "\r\nнет", true},
                                         BlankLineCase{"BlankSixthOptionIsNotShown", kOptions,
                                                       "1" + kR + "\r\n2\r\n3\r\n4\r\n5\r\n" + kW, false},
                                         BlankLineCase{"OptionsWithText", kOptions, "да" + kR + "\r\nнет" + kW, false}),
                         [](const testing::TestParamInfo<BlankLineCase>& info) {
                           return std::string(info.param.name);
                         });

// Two tests of one folder under one title cannot be told apart in the list:
// the editor says so when it opens or saves a test, and as the title is
// typed.
TEST_F(DocumentTest, ATitleAnotherTestOfTheFolderHasIsRemarked) {
  // Another test in the folder, titled "Другой".
  DataPacket other = ThreeQuestions();
  other.records[0].Set(4, QStringLiteral("Другой"));
  Put("другой.xml", other);
  const auto sameTitle = [](const TestDocument& document) {
    return document.TestRemarks().filter(QStringLiteral("То же название")).join('|');
  };
  // Alone under its title, the test has no same-title remark.
  TestDocument document = OpenFile(Put("тест.xml", ThreeQuestions()));
  EXPECT_EQ(sameTitle(document), QString());

  // Saved in the other form beside the first file, the test is listed twice.
  ASSERT_TRUE(document.SaveAs(Path("тест.cds"), PacketForm::Binary, PacketEncoding::Windows1251).ok());
  EXPECT_EQ(sameTitle(document),
            QStringLiteral("То же название «Тест» у теста в файле «тест.xml»; в списке тестов их не различить."));
  EXPECT_EQ(sameTitle(OpenFile(Path("тест.xml"))),
            QStringLiteral("То же название «Тест» у теста в файле «тест.cds»; в списке тестов их не различить."));

  // Titles are checked as they are typed. A title with blanks around it still meets "Другой", and
  // the remark quotes it without the blanks.
  document.SetSetting(Setting::Title, QStringLiteral("Тест 2"));
  EXPECT_EQ(sameTitle(document), QString());
  document.SetSetting(Setting::Title, QStringLiteral(" Другой "));
  EXPECT_TRUE(sameTitle(document).contains(QStringLiteral("«Другой» у теста в файле «другой.xml»")))
      << sameTitle(document).toStdString();
  // A test the program would not list is confused with none.
  document.SetSetting(Setting::QuestionCount, QStringLiteral("много"));
  EXPECT_EQ(sameTitle(document), QString());
  document.SetSetting(Setting::QuestionCount, QStringLiteral("3"));

  // Three files under one title: each names the other two.
  Put("ещё.xml", other);
  document.ReadFolderTitles();
  EXPECT_TRUE(sameTitle(document).contains(QStringLiteral("у тестов в файлах «другой.xml», «ещё.xml»")))
      << sameTitle(document).toStdString();
  // Without a path there is no folder to compare with, so no remark.
  EXPECT_EQ(sameTitle(TestDocument::New()), QString());
}

// ---- trying a question ----

TEST_F(DocumentTest, PreviewAndMarkingAreTheTestProgramsOwn) {
  // The preview is the question as the test program presents it, its kind and text included.
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  const quiz::PresentedQuestion typed = document.Preview(0);
  EXPECT_EQ(typed.kind, quiz::AnswerKind::Typed);
  EXPECT_EQ(typed.text, QStringLiteral("Первый"));
  struct Case {
    int question;
    QString typed;
    quiz::OptionTicks ticks;
    bool right;
  };
  // " 0,8 " is marked right for the stored "0.8", blanks and comma and all, and "4/5" is its other
  // accepted line. For the options, only the single correct tick is right; an extra tick or none
  // is wrong.
  for (const Case& c :
       {Case{0, " 0,8 ", {}, true}, Case{0, "4/5", {}, true}, Case{0, "0.9", {}, false},
        Case{1, "", {true, false, false, false, false}, true}, Case{1, "", {true, true, false, false, false}, false},
        Case{1, "", {false, false, false, false, false}, false}}) {
    EXPECT_EQ(document.Mark(c.question, c.typed, c.ticks).right, c.right) << c.question << c.typed.toStdString();
  }
  // The answer given is the caption of the ticked option.
  EXPECT_EQ(document.Mark(1, {}, {true, false, false, false, false}).given, QStringLiteral("да"));
  // The preview follows the edits at once.
  Question q = document.QuestionAt(1);
  q.lines[0].correct = false;
  q.lines[1].correct = true;
  document.SetQuestion(1, q);
  EXPECT_TRUE(document.Mark(1, {}, {false, true, false, false, false}).right);
}

// ---- saving ----

TEST_F(DocumentTest, AFailedWriteLeavesTheOldFileWhole) {
  // Each save writes 0, 1 or 100 bytes and then meets a full disk. Each must fail with the same
  // message, leave the old file byte for byte and leave no other file, hidden ones included, and
  // the document stays modified.
  const QString path = Put("t.xml", ThreeQuestions());
  const QByteArray old = ReadBytes(path);
  TestDocument document = OpenFile(path);
  document.SetQuestion(0, WithText(document.QuestionAt(0), "Изменён"));
  for (int cut : {0, 1, 100}) {
    // Part of the file goes out, then the disk is full.
    document.SetWriteCallForTests([cut, first = true](int fd, const char* data, size_t size) mutable -> ssize_t {
      if (std::exchange(first, false) && cut > 0) return ::write(fd, data, std::min<size_t>(size, size_t(cut)));
      errno = ENOSPC;
      return -1;
    });
    const platform::Outcome<> saved = document.Save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), QStringLiteral("Тест не сохранён: на диске нет места; прежний файл не тронут."));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.xml"});
    EXPECT_TRUE(document.modified());
  }
  // With an empty call Save writes normally again, as the successful save that follows shows.
  document.SetWriteCallForTests({});
  ASSERT_TRUE(document.Save().ok());
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(Field(OpenFile(path), 0, 0), QStringLiteral("Изменён"));
}

// A file-size limit, as `prlimit --fsize` sets it, met before the test is
// written whole: nothing at all, or the first 4 KB.
class DocumentUnderSizeLimit : public DocumentTest, public testing::WithParamInterface<rlim_t> {};

// Six thousand two-byte letters make the XML larger than 4096 bytes, so either limit is met before
// the file is written whole.
TEST_P(DocumentUnderSizeLimit, LeavesTheOldFileAndSaysSo) {
  const QString path = Put("t.xml", ThreeQuestions());
  const QByteArray old = ReadBytes(path);
  TestDocument document = OpenFile(path);
  Question q = document.QuestionAt(0);
  q.text = QString(6000, QChar(u'ы'));
  document.SetQuestion(0, q);
  ASSERT_GT(quiz::WriteDataPacket(document.packet(), PacketForm::Xml).size(), 4096);
  // quiz::RunUnderFileSizeLimit gives no value when the save ended the process. Otherwise it gives
  // what the save said: "сохранено" or the error.
  const std::optional<QString> said = quiz::RunUnderFileSizeLimit(GetParam(), [&] {
    const platform::Outcome<> saved = document.Save();
    return saved ? QStringLiteral("сохранено") : saved.error();
  });
  ASSERT_TRUE(said.has_value()) << "the save ended the process";
  EXPECT_EQ(*said, QStringLiteral("Тест не сохранён: превышен допустимый размер файла; прежний файл не тронут."));
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.xml"});
}

// A limit of 0 lets nothing be written, and 4096 lets the first 4 KB through.
INSTANTIATE_TEST_SUITE_P(Limits, DocumentUnderSizeLimit, testing::Values(rlim_t(0), rlim_t(4096)),
                         [](const testing::TestParamInfo<rlim_t>& info) {
                           return info.param == 0 ? std::string("NothingMayBeWritten")
                                                  : std::string("CutAtFourKilobytes");
                         });

// 123 two-byte UTF-8 letters plus ".xml" make a name of 246 + 4 = 250 bytes. Saving over such a
// file must still work and leave only that file in the folder.
TEST_F(DocumentTest, ATestOfA250ByteNameIsSavedOverItself) {
  const QString name = QString(123, QChar(u'т')) + ".xml";
  ASSERT_EQ(QFile::encodeName(name).size(), 250);
  const QString path = Put(name, ThreeQuestions());
  TestDocument document = OpenFile(path);
  document.SetQuestion(0, WithText(document.QuestionAt(0), "Изменён"));
  const platform::Outcome<> saved = document.Save();
  ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
  EXPECT_EQ(Field(OpenFile(path), 0, 0), QStringLiteral("Изменён"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// 130 two-byte letters plus ".xml" come to 264 bytes, over the 255-byte limit on a file name. The
// message must say so, and the failed SaveAs keeps the document's path.
TEST_F(DocumentTest, ANameTooLongGivesTheRealReason) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  const QString name = QString(130, QChar(u'т')) + ".xml";
  const platform::Outcome<> saved = document.SaveAs(Path(name), PacketForm::Xml, PacketEncoding::Windows1251);
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().contains(QStringLiteral("длиннее 255 байт"))) << saved.error().toStdString();
  EXPECT_EQ(document.path(), Path("t.xml"));
}

// What happened to the file on the disk since the editor opened it.
struct DiskChange {
  // The case's name, what is done to the file after opening, and whether ChangedOnDisk must report
  // a change.
  const char* name;
  std::function<void(const QString& path)> change;
  bool changed;
};
void PrintTo(const DiskChange& c, std::ostream* os) { *os << c.name; }

class ChangedOnDisk : public DocumentTest, public testing::WithParamInterface<DiskChange> {};

// After each change the document must tell it from the bytes it opened. When the path is a file
// again or gone, saving over it makes the file the document's again.
TEST_P(ChangedOnDisk, IsToldFromWhatWasOpenedOrSaved) {
  const QString path = Put("t.xml", ThreeQuestions());
  TestDocument document = OpenFile(path);
  GetParam().change(path);
  EXPECT_EQ(document.ChangedOnDisk(), GetParam().changed);
  // Saved over, the file is the document's again.
  if (QFileInfo(path).isFile() || !QFileInfo::exists(path)) {
    ASSERT_TRUE(document.Save().ok());
    EXPECT_FALSE(document.ChangedOnDisk());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDisk,
    testing::Values(DiskChange{"Untouched", [](const QString&) {}, false},
                    DiskChange{"WrittenAgainTheSame", [](const QString& path) { WriteBytes(path, ReadBytes(path)); },
                               false},
                    DiskChange{"AnotherTeachersEdit",
                               [](const QString& path) {
                                 DataPacket other = ThreeQuestions();
                                 other.records[0][0] = QStringLiteral("Чужой");
                                 WriteBytes(path, quiz::WriteDataPacket(other, PacketForm::Xml));
                               },
                               true},
                    DiskChange{"OneByteOfTheSameSize",
                               [](const QString& path) {
                                 QByteArray bytes = ReadBytes(path);
                                 bytes[bytes.indexOf("ROWDATA") + 1] = 'o';
                                 WriteBytes(path, bytes);
                               },
                               true},
                    DiskChange{"ACopyDroppedOverIt",
                               [](const QString& path) {
                                 // The same records in binary are other bytes, so this counts as
                                 // changed.
                                 WriteBytes(path, quiz::WriteDataPacket(ThreeQuestions(), PacketForm::Binary));
                               },
                               true},
                    DiskChange{"Removed", [](const QString& path) { QFile::remove(path); }, false},
                    DiskChange{"AFolderInItsPlace",
                               [](const QString& path) {
                                 QFile::remove(path);
                                 QDir().mkdir(path);
                               },
                               true}),
    [](const testing::TestParamInfo<DiskChange>& info) { return std::string(info.param.name); });

// Each save takes a new size and digest, so later changes are told from what was saved. After
// SaveAs the copy is the file watched. A new test with no path is never changed on disk.
TEST_F(DocumentTest, AChangeAfterASaveIsToldFromWhatWasSaved) {
  const QString path = Put("t.xml", ThreeQuestions());
  TestDocument document = OpenFile(path);
  document.SetQuestion(0, WithText(document.QuestionAt(0), "Изменён"));
  ASSERT_TRUE(document.Save().ok());
  EXPECT_FALSE(document.ChangedOnDisk());
  WriteBytes(path, quiz::WriteDataPacket(ThreeQuestions(), PacketForm::Xml));
  EXPECT_TRUE(document.ChangedOnDisk());
  EXPECT_EQ(document.ChangedOnDiskQuestion(),
            QStringLiteral("Файл «t.xml» изменён на диске после открытия. Перезаписать?"));
  EXPECT_FALSE(TestDocument::New().ChangedOnDisk());
  // Saved elsewhere, the document's file is the new one.
  ASSERT_TRUE(document.SaveAs(Path("копия.cds"), PacketForm::Binary, PacketEncoding::Windows1251).ok());
  EXPECT_FALSE(document.ChangedOnDisk());
  WriteBytes(Path("копия.cds"), ReadBytes(path));
  EXPECT_TRUE(document.ChangedOnDisk());
}

// Three thousand more fields all named "A" give 3007 fields. Each record is padded with NULLs, and
// one value sits in field 2007 of record 1. Every format must save them back under the same
// repeated name, with that value in place.
TEST_F(DocumentTest, ThousandsOfFieldsOfOneNameSaveBackUnderTheirNames) {
  DataPacket packet = ThreeQuestions();
  for (int f = 0; f < 3000; ++f) packet.fieldNames.append(QStringLiteral("A"));
  for (PacketRecord& record : packet.records) record.resize(size_t(packet.fieldNames.size()));
  packet.records[1][2007] = QStringLiteral("значение");
  for (const SaveFormat& format : SaveFormats()) {
    const QString path = Put("t." + format.suffix, packet, format.form, format.encoding);
    TestDocument document = OpenFile(path);
    document.SetQuestion(0, WithText(document.QuestionAt(0), "Изменён"));
    const platform::Outcome<> saved = document.Save();
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    const TestDocument back = OpenFile(path);
    EXPECT_EQ(back.packet().fieldNames, packet.fieldNames) << format.name.toStdString();
    EXPECT_EQ(Field(back, 1, 2007), QStringLiteral("значение")) << format.name.toStdString();
  }
}

// A folder that does not exist is named in the message. A folder in the file's place is refused
// and left as a folder. Neither failure changes the document's path.
TEST_F(DocumentTest, WhereNothingCanBeWrittenSaysSoInRussian) {
  TestDocument document = OpenFile(Put("t.xml", ThreeQuestions()));
  const platform::Outcome<> missing = document.SaveAs(Path("нет/t.xml"), PacketForm::Xml, PacketEncoding::Windows1251);
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().contains(QStringLiteral("папки"))) << missing.error().toStdString();
  QDir(dir_.path()).mkdir("папка");
  const platform::Outcome<> onFolder = document.SaveAs(Path("папка"), PacketForm::Xml, PacketEncoding::Windows1251);
  ASSERT_FALSE(onFolder.ok());
  EXPECT_TRUE(onFolder.error().startsWith(QStringLiteral("Тест не сохранён"))) << onFolder.error().toStdString();
  EXPECT_TRUE(QFileInfo(Path("папка")).isDir());
  EXPECT_EQ(document.path(), Path("t.xml"));
}

// A NUL in the text cannot go into binary Windows-1251 but can go into UTF-8 XML. Save refuses,
// names record 0 and field 0, and leaves the old file. SaveAs to XML keeps the NUL and makes XML
// the document's form.
TEST_F(DocumentTest, WhatTheFormCannotHoldIsRefusedAndNothingWritten) {
  const QString path = Put("t.cds", ThreeQuestions(), PacketForm::Binary);
  const QByteArray old = ReadBytes(path);
  TestDocument document = OpenFile(path);
  Question q = document.QuestionAt(0);
  q.text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  document.SetQuestion(0, q);
  EXPECT_FALSE(document.SaveProblem(PacketForm::Binary, PacketEncoding::Windows1251).isEmpty());
  EXPECT_TRUE(document.SaveProblem(PacketForm::Xml, PacketEncoding::Utf8).isEmpty());
  const platform::Outcome<> saved = document.Save();
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().startsWith(QStringLiteral("Тест нельзя сохранить в этом виде: запись 0, поле 0")))
      << saved.error().toStdString();
  EXPECT_EQ(ReadBytes(path), old);
  // As XML it keeps the NUL.
  ASSERT_TRUE(document.SaveAs(Path("t.xml"), PacketForm::Xml, PacketEncoding::Utf8).ok());
  EXPECT_EQ(OpenFile(Path("t.xml")).QuestionAt(0).text, q.text);
  EXPECT_EQ(document.form(), PacketForm::Xml);
}

// The file is named "t" with no suffix, so form and encoding must be found from the bytes.
TEST_F(DocumentTest, TheFormAndEncodingAreThoseTheFileCameIn) {
  struct Case {
    QByteArray bytes;
    PacketForm form;
    PacketEncoding encoding;
  };
  const DataPacket packet = ThreeQuestions();
  const QByteArray cp1251 = quiz::WriteDataPacket(packet, PacketForm::Xml, PacketEncoding::Windows1251);
  const QByteArray utf8 = quiz::WriteDataPacket(packet, PacketForm::Xml, PacketEncoding::Utf8);
  QByteArray declaredSingle = utf8;
  // A declaration in single quotes, with blanks around "=" and the name "utf8", must still be
  // taken as UTF-8.
  declaredSingle.replace("encoding=\"UTF-8\"", "encoding = 'utf8'");
  // Cutting everything through the first "?>" leaves Windows-1251 XML with no declaration, which
  // must open as Windows-1251.
  QByteArray noDeclaration = cp1251.mid(cp1251.indexOf("?>") + 2);
  // A byte order mark with no declaration means UTF-8. A binary file is always noted as
  // Windows-1251.
  for (const Case& c :
       {Case{cp1251, PacketForm::Xml, PacketEncoding::Windows1251}, Case{utf8, PacketForm::Xml, PacketEncoding::Utf8},
        Case{"\xEF\xBB\xBF" + utf8.mid(utf8.indexOf("?>") + 2), PacketForm::Xml, PacketEncoding::Utf8},
        Case{declaredSingle, PacketForm::Xml, PacketEncoding::Utf8},
        Case{noDeclaration, PacketForm::Xml, PacketEncoding::Windows1251},
        Case{quiz::WriteDataPacket(packet, PacketForm::Binary), PacketForm::Binary, PacketEncoding::Windows1251}}) {
    WriteBytes(Path("t"), c.bytes);
    const TestDocument document = OpenFile(Path("t"));
    EXPECT_EQ(document.packet().records, packet.records) << c.bytes.left(60).toStdString();
    EXPECT_EQ(document.form(), c.form) << c.bytes.left(60).toStdString();
    EXPECT_EQ(document.encoding(), c.encoding) << c.bytes.left(60).toStdString();
  }
}

}  // namespace
}  // namespace editor
