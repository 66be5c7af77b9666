// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/testbase_tool.h"

#include "platform/text/access_code.h"
#include "platform/text/test_printers.h"
#include "quiz/base/file_size_limit_for_tests.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_check.h"
#include "quiz/base/test_source.h"
#include "quiz/test_support/packets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace quiz {
namespace {

using namespace test_support;

using Records = std::vector<PacketRecord>;

// The one place these tests make a record from values.
PacketRecord RecordOf(const std::vector<FieldValue>& values) { return PacketRecord(values.begin(), values.end()); }

const char kSource[] =
    "# Пример\n"
    "@Название: Фильтры\n"
    "@Проходной балл: 1\n"
    "@Время: 10\n"
    "@Вопросов: 2\n"
    "\n"
    "@Вопрос\n"
    "Чему равен a1\n"
    "в y(n) = x(n) + 0.5·y(n−1)?\n"
    "\n"
    "@Ответ вводится вручную\n"
    "0.5 - Правильный\n"
    "@@ не директива\n"
    "\n"
    "@# комментарий\n"
    "@Вопрос: Устойчив ли фильтр?\n"
    "@Выводятся варианты ответов\n"
    "Да - Правильный\r\n"
    "Нет - Неправильный\r\n";

// The sample shows how ParseTestSource reads a source. Each setting line before the first question
// goes into fields 3 to 6 of the first record only: pass mark "1", title, time "10" and count "2".
// The second record holds null there. "@@" at a line start gives one "@". "@#" lines and the blank
// line after an answer are dropped. "@Вопрос: text" gives the question on the same line. CR LF and
// LF input lines both come out joined by CR LF.
TEST(TestSource, ReadsSettingsQuestionsAndAnswers) {
  const platform::Outcome<DataPacket> result = ParseTestSource(QString::fromUtf8(kSource), "t.txt");
  ASSERT_TRUE(result.ok()) << result.error().toStdString();
  EXPECT_EQ(result->fieldNames, TestFieldNames());
  EXPECT_EQ(result->records,
            Records({Record({"Чему равен a1\r\nв y(n) = x(n) + 0.5·y(n−1)?", "0.5 - Правильный\r\n@ не директива",
                             "Ответ вводится вручную", "1", "Фильтры", "10", "2"}),
                     Record({"Устойчив ли фильтр?", "Да - Правильный\r\nНет - Неправильный",
                             "Выводятся варианты ответов", nullptr, nullptr, nullptr, nullptr})}));
}

// The dump and parse must rebuild non-standard names, an eighth field, and values that begin with
// "@" or a space. They must also rebuild values with inner CR LF, and must keep empty strings
// apart from null fields.
DataPacket OddPacket() {
  DataPacket packet;
  packet.fieldNames = {"Q", "A", "K", "P", "T", "L", "C", "EXTRA"};
  packet.records = {Record({"", "x", "другой вид", " 3", "Две\r\nстроки", "", "1", "доп"}),
                    Record({"", nullptr, nullptr, "@5", nullptr, nullptr, nullptr, "@строка\r\n\r\nещё"}),
                    Record({"q", "@a\r\nb", "Ответ вводится вручную", nullptr, nullptr, nullptr, nullptr, nullptr})};
  return packet;
}

// Only three fields, none named as in TestFieldNames, so the round trip must carry the names
// themselves.
DataPacket ThreeFields() {
  DataPacket packet;
  packet.fieldNames = {"A", "B", "C"};
  packet.records = {Record({"1", "2", "3"})};
  return packet;
}

// The test's own field names with no records, so the dump of an empty table must still parse back
// to the same names.
DataPacket NoRecords() {
  DataPacket packet;
  packet.fieldNames = TestFieldNames();
  return packet;
}

struct SourceCase {
  const char* name;
  DataPacket packet;
};
// gtest calls PrintTo to show the parameter in messages, so a failure prints the case's name
// rather than the struct's bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceRoundTrip : public testing::TestWithParam<SourceCase> {};

// The dump must parse back to equal names and records. The source text is printed with any
// mismatch so the faulty line can be seen.
TEST_P(SourceRoundTrip, DumpedSourceBuildsTheSamePacket) {
  const QString source = WriteTestSource(GetParam().packet);
  const platform::Outcome<DataPacket> back = ParseTestSource(source, "t.txt");
  ASSERT_TRUE(back.ok()) << back.error().toStdString() << "\n" << source.toStdString();
  EXPECT_EQ(back->fieldNames, GetParam().packet.fieldNames) << source.toStdString();
  EXPECT_EQ(back->records, GetParam().packet.records) << source.toStdString();
}

// The lambda turns each case's name into the test's id, so ids read like
// "Packets/SourceRoundTrip.Odd".
INSTANTIATE_TEST_SUITE_P(Packets, SourceRoundTrip,
                         testing::Values(SourceCase{"Test", MakeTest("Тема", 4)}, SourceCase{"Odd", OddPacket()},
                                         SourceCase{"ThreeFields", ThreeFields()},
                                         SourceCase{"NoRecords", NoRecords()}),
                         [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

struct BadSource {
  const char* name;
  const char* text;
  const char* expected;
};
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class MalformedSource : public testing::TestWithParam<BadSource> {};

// Every parse error starts with the file name in «» and contains the expected fault text, which
// mostly gives the one-based line number as "строка N".
TEST_P(MalformedSource, IsAnErrorNamingTheFileAndTheFault) {
  const platform::Outcome<DataPacket> result = ParseTestSource(QString::fromUtf8(GetParam().text), "t.txt");
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.error().startsWith("Файл «t.txt»")) << result.error().toStdString();
  EXPECT_TRUE(result.error().contains(QString::fromUtf8(GetParam().expected))) << result.error().toStdString();
}

// In SettingTwice, "@Время" before the first question fills field 5 of the first record. "@Поле 5"
// then tries to fill the same field. In FieldBeyondNames, "@Поля" names only two fields, so field
// 5 has no name. SettingsWithoutQuestions shows that settings alone make no record and are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Sources, MalformedSource,
    testing::Values(BadSource{"TextBeforeQuestion", "@Название: T\nпросто текст\n",
                              "строка 2: текст до первого вопроса"},
                    BadSource{"UnknownDirective", "@Вопрос\nq\n@Ответ\n", "строка 3: неизвестная строка «@Ответ»"},
                    BadSource{"SettingAfterQuestion", "@Вопрос\nq\n@Время: 5\n", "«@Время» пишется до первого вопроса"},
                    BadSource{"AnswersBeforeQuestion", "@Ответы\nx\n", "сначала нужна строка «@Вопрос»"},
                    BadSource{"RepeatedSetting", "@Время: 5\n@Время: 6\n", "строка 2: «@Время» повторяется"},
                    BadSource{"SettingWithoutValue", "@Время\n", "нужно двоеточие"},
                    BadSource{"FieldBeyondNames", "@Поля: A; B\n@Вопрос\nq\n@Поле 5\nx\n", "поле 5 не входит"},
                    BadSource{"SettingsWithoutQuestions", "@Название: T\n", "нет ни одного вопроса"},
                    BadSource{"FieldWithoutNumber", "@Вопрос\nq\n@Поле x\n", "нужен номер поля"},
                    BadSource{"SettingTwice", "@Время: 5\n@Вопрос\nq\n@Поле 5\n7\n", "задано дважды"},
                    BadSource{"TextAfterKind", "@Вопрос\nq\n@Вид ответа: X\nлишнее\n", "текст вне вопроса"}),
    [](const testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- exact values

// The values a plain source line cannot give: line breaks other than CR LF,
// blank lines at either end, NULL, NUL and other controls.
TEST(TestSource, ExactLinesGiveAnyValueAndNullGivesNull) {
  const platform::Outcome<DataPacket> result =
      ParseTestSource(QString::fromUtf8("@Поля: \"\"; \"a;b\"; \" c \"; \"\\\"q\\\"\"; plain\\name\n"
                                        "@Вопрос\n"
                                        "@NULL\n"
                                        "@Ответы\n"
                                        "@\"да - Правильный\\n\"\n"
                                        "\n"
                                        "@\"нет\\r\\n\"\n"
                                        "@\"   \"\n"
                                        "@Поле 2\n"
                                        "@\"\\0\\t\\\\\\u0001\\uD800\"\n"
                                        "@Поле 3\n"
                                        "@Поле 4\n"
                                        "@\"\"\n"),
                      "t.txt");
  ASSERT_TRUE(result.ok()) << result.error().toStdString();
  // The first name comes from "\"\"" and is empty. The fourth comes from \"q\" inside quotes.
  EXPECT_EQ(result->fieldNames, (QStringList{"", "a;b", " c ", "\"q\"", "plain\\name"}));
  ASSERT_EQ(result->records.size(), 1u);
  const PacketRecord& record = result->records[0];
  // FieldValue tells null apart from empty: field 0 came from "@NULL" and is null, not an empty
  // string.
  EXPECT_EQ(record[0], std::nullopt);
  // The three exact lines join as "да - Правильный\n" + "нет\r\n" + "   ". The blank source line
  // between them adds nothing.
  EXPECT_EQ(record[1], FieldValue(QStringLiteral("да - Правильный\nнет\r\n   ")));
  EXPECT_EQ(record[2], FieldValue(QString(QChar(0)) + "\t\\" + QChar(1) + QChar(0xD800)));
  // A field header followed at once by another header gives an empty string, not null. This is
  // true of "@Поле 3" here and of "@Поле 4" followed by @"" below.
  EXPECT_EQ(record[3], FieldValue(QString()));
  EXPECT_EQ(record[4], FieldValue(QString()));
}

// The same fixture checks the exact-line rules. Exact lines and plain text never mix in one field,
// and "@NULL" must be the field's only line.
INSTANTIATE_TEST_SUITE_P(
    ExactValues, MalformedSource,
    testing::Values(BadSource{"TextAfterExactLine", "@Вопрос\n@\"a\"\nb\n", "строка 3: обычный текст после"},
                    BadSource{"ExactLineAfterText", "@Вопрос\na\n@\"b\"\n", "строка 3: строка «@\"...\"» после"},
                    BadSource{"NullAfterText", "@Вопрос\na\n@NULL\n", "«@NULL» — это всё значение поля"},
                    BadSource{"TextAfterNull", "@Вопрос\n@NULL\nb\n", "обычный текст после"},
                    BadSource{"UnclosedQuote", "@Вопрос\n@\"a\n", "должна кончаться кавычкой"},
                    BadSource{"UnknownEscape", "@Вопрос\n@\"\\q\"\n", "неизвестная замена «\\q»"},
                    BadSource{"ShortUnicodeEscape", "@Вопрос\n@\"\\u12\"\n", "четыре шестнадцатеричные цифры"},
                    BadSource{"UnclosedName", "@Поля: \"a\n", "нет закрывающей кавычки"}),
    [](const testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

// Records the readers accept and the plain lines alone could not give back.
std::vector<PacketRecord> AwkwardRecords() {
  // Each value here needs exact lines in the dump. The cases are blank lines around a question, an
  // LF or CR alone, edge spaces, tabs, a null question, and text that reads as a directive
  // ("@NULL", "@\"x\"", "@@"). The fourth field of the last record is "a\r\rb".
  return {
      Record({"\r\nВопрос с пустой строкой вокруг\r\n\r\n", "0.5 - Правильный\n1/2 - Правильный",
              "Ответ вводится вручную", "1", "Т", "5", "2"}),
      Record({"", "да - Правильный\r\nнет\r\n   ", "Выводятся варианты ответов", nullptr, nullptr, nullptr, nullptr}),
      Record({nullptr, "\r", "", "", " ", "\t", "@NULL"}),
      Record({"@\"x\"\r\n@NULL\r\n@@\r\n\\", nullptr, "Ответ вводится вручную", "a\r\rb", "\n", nullptr, "\r\n"})};
}

DataPacket AwkwardPacket() {
  DataPacket packet;
  packet.fieldNames = TestFieldNames();
  packet.records = AwkwardRecords();
  return packet;
}

// Binary appears only with Windows-1251 among the three forms below. XML is tried in both
// encodings.
struct FileForm {
  const char* name;
  PacketForm form;
  PacketEncoding encoding;
};
void PrintTo(const FileForm& f, std::ostream* os) { *os << f.name; }

const FileForm kForms[] = {{"Xml1251", PacketForm::Xml, PacketEncoding::Windows1251},
                           {"XmlUtf8", PacketForm::Xml, PacketEncoding::Utf8},
                           {"Binary", PacketForm::Binary, PacketEncoding::Windows1251}};

// On a failed read the failure is recorded and an empty packet is returned. Callers then fail on
// their comparisons instead of dereferencing a failed Outcome.
DataPacket ReadBack(const QByteArray& bytes) {
  const platform::Outcome<DataPacket> read = ReadDataPacket(bytes, "x");
  EXPECT_TRUE(read.ok()) << read.error().toStdString();
  return read.ok() ? *read : DataPacket{};
}

// A file as the readers take it, its dump and the file built from the dump:
// the same records and names each time.
void ExpectRoundTrip(const DataPacket& file, const FileForm& form, const std::string& context) {
  // The file is dumped and the dump is parsed, which must give equal names and records. The form
  // must then report no write problem. Writing the parsed packet and reading it back must give the
  // original names and records.
  const QString source = WriteTestSource(file);
  const platform::Outcome<DataPacket> parsed = ParseTestSource(source, "t.txt");
  ASSERT_TRUE(parsed.ok()) << context << ": " << parsed.error().toStdString() << "\n" << source.toStdString();
  EXPECT_EQ(parsed->fieldNames, file.fieldNames) << context << "\n" << source.toStdString();
  EXPECT_EQ(parsed->records, file.records) << context << "\n" << source.toStdString();
  EXPECT_EQ(PacketWriteProblem(*parsed, form.form, form.encoding), QString()) << context;
  const DataPacket rebuilt = ReadBack(WriteDataPacket(*parsed, form.form, form.encoding));
  EXPECT_EQ(rebuilt.fieldNames, file.fieldNames) << context;
  EXPECT_EQ(rebuilt.records, file.records) << context << "\n" << source.toStdString();
}

class ExactRoundTrip : public testing::TestWithParam<FileForm> {};

TEST_P(ExactRoundTrip, AwkwardValuesComeBackFromTheDump) {
  const DataPacket written = AwkwardPacket();
  // The awkward packet is first written and read in the form, so the writer must keep every
  // record. Only then is it dumped.
  const DataPacket file = ReadBack(WriteDataPacket(written, GetParam().form, GetParam().encoding));
  EXPECT_EQ(file.records, written.records);
  ExpectRoundTrip(file, GetParam(), "awkward");
}

// Values made at random from the pieces that trip a source or a writer up:
// every record a reader gives must come back from its dump unchanged.
class PacketGenerator {
 public:
  // The seed fixes every draw, so a failure message that gives the seed lets the same packet be
  // made again.
  PacketGenerator(unsigned seed, const FileForm& form) : random_(seed), form_(form) {}

  // Chance(2) picks, half the time, the seven standard names. Otherwise it picks 0 to 10 random
  // names. Either way there are 0 to 5 records, each with one value per field.
  DataPacket Next() {
    DataPacket packet;
    const bool usual = Chance(2);
    const int fields = usual ? 7 : Below(11);
    for (int f = 0; f < fields; ++f) {
      packet.fieldNames.append(usual ? TestFieldNames()[f] : Name());
    }
    const int records = Below(6);
    for (int r = 0; r < records; ++r) {
      std::vector<FieldValue> values;
      for (int f = 0; f < fields; ++f) values.push_back(Value());
      packet.records.push_back(RecordOf(values));
    }
    return packet;
  }

 private:
  // Draws evenly from 0 to n - 1, so n must be at least 1. Every caller passes a positive count or
  // a non-empty list.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }

  QString Pick(const std::vector<QString>& pieces) { return pieces[size_t(Below(int(pieces.size())))]; }

  // A value is null one time in five. Of the rest, one in eight is an empty string, which is one
  // time in ten overall. Otherwise 1 to 8 pieces are joined. "\r\n" is listed twice, so it is
  // drawn twice as often.
  FieldValue Value() {
    if (Chance(5)) return std::nullopt;
    if (Chance(8)) return QString();
    std::vector<QString> pieces = {"a",
                                   "Щ",
                                   "ё",
                                   " ",
                                   "  ",
                                   "\t",
                                   "\r",
                                   "\n",
                                   "\r\n",
                                   "\r\n",
                                   "@",
                                   "@@",
                                   "@#",
                                   "@\"",
                                   "\\",
                                   "\"",
                                   "#",
                                   "@NULL",
                                   ";",
                                   ":",
                                   " - Правильный",
                                   " - Неправильный",
                                   "€",
                                   QString(QChar(0x98)),
                                   QString(QChar(1)),
                                   QString(QChar(0x7F)),
                                   "Ответ вводится вручную",
                                   "&amp;",
                                   "<",
                                   "0.5"};
    // What each form can hold beyond the code page.
    if (form_.form == PacketForm::Binary) {
      // The pieces follow PacketWriteProblem's rules as its test shows them. Binary accepts an
      // unpaired surrogate but refuses NUL. XML accepts NUL, and in UTF-8 refuses an unpaired
      // surrogate, so each form gets only what it can hold.
      pieces.insert(pieces.end(), {QString(QChar(0xD800)), QString(QChar(0xDFFF))});
    } else {
      pieces.push_back(QString(QChar(0)));
    }
    // These are added for every form, Windows-1251 XML included, so each writer must carry them.
    // The four UTF-8 bytes decode to a character outside the BMP, which QString holds as a
    // surrogate pair.
    pieces.insert(pieces.end(),
                  {"Ω", "ü", QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0xFEFF)), QString(QChar(0x2028))});
    QString value;
    for (int n = 1 + Below(8); n > 0; --n) value += Pick(pieces);
    return value;
  }

  // Names have 0 to 2 pieces, so they may be empty or repeat. "ü" is left out for Windows-1251
  // XML, which refuses it in a field name, as the PacketWriteProblem test shows for "имени поля
  // 1".
  QString Name() {
    std::vector<QString> pieces = {"A", "a", "Вопрос", "x y", ";", "\"q\"", " ", "€", "Ω", "\n", "RowState", "_1"};
    if (form_.encoding == PacketEncoding::Utf8 || form_.form == PacketForm::Binary) pieces.push_back("ü");
    QString name;
    for (int n = Below(3); n > 0; --n) name += Pick(pieces);
    return name;
  }

  // All draws come from this one engine, so the order of calls in Next, Value and Name decides the
  // packet a seed gives.
  std::mt19937 random_;
  FileForm form_;
};

// For each of 300 seeds per form, the writer must accept the packet and read it back exactly. The
// read file must then survive a dump and rebuild.
TEST_P(ExactRoundTrip, HoldsForGeneratedPackets) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    PacketGenerator generator(seed, GetParam());
    const DataPacket written = generator.Next();
    const std::string context = "seed " + std::to_string(seed);
    ASSERT_EQ(PacketWriteProblem(written, GetParam().form, GetParam().encoding), QString()) << context;
    const DataPacket file = ReadBack(WriteDataPacket(written, GetParam().form, GetParam().encoding));
    ASSERT_EQ(file.fieldNames, written.fieldNames) << context;
    ASSERT_EQ(file.records, written.records) << context;
    ExpectRoundTrip(file, GetParam(), context);
    // The loop stops at the first seed that fails, so one bad case does not bury the output under
    // hundreds more.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ExactRoundTrip, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FileForm>& info) { return std::string(info.param.name); });

// Every file in the directory named by KVARTO_KIT_BASE must read, then round-trip through a dump
// in all three forms. At least four files must be found.
TEST(ExactRoundTrip, DumpOfEveryShippedTestBuildsItBackInBothForms) {
  QDirIterator files(QString::fromUtf8(KVARTO_KIT_BASE), QDir::Files);
  int count = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    const platform::Outcome<DataPacket> read = ReadDataPacketFile(path);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    for (const FileForm& form : kForms) ExpectRoundTrip(*read, form, path.toStdString());
    ++count;
  }
  EXPECT_GE(count, 4);
}

TEST(PacketWriteProblem, NamesWhatAFormCannotHold) {
  DataPacket nul;
  nul.fieldNames = {"A", "B"};
  nul.records = {Record({"x", "y"}),
                 RecordOf({QStringLiteral("до") + QChar(0) + QStringLiteral("после"), std::nullopt})};
  // The calls without an encoding use the default. Under it XML refuses "ü" in a name further
  // down, while UTF-8 XML takes it.
  EXPECT_EQ(PacketWriteProblem(nul, PacketForm::Xml), QString());
  // NUL is allowed in XML but not in the binary form. The message gives the zero-based record and
  // field, here record 1, field 0.
  EXPECT_TRUE(PacketWriteProblem(nul, PacketForm::Binary).startsWith("запись 1, поле 0: символ NUL"))
      << PacketWriteProblem(nul, PacketForm::Binary).toStdString();

  DataPacket unpaired;
  unpaired.fieldNames = {"A"};
  unpaired.records = {RecordOf({QString(QChar(0xDC00))})};
  EXPECT_EQ(PacketWriteProblem(unpaired, PacketForm::Binary), QString());
  // A lone low surrogate passes in the binary form but is refused in UTF-8 XML.
  EXPECT_TRUE(PacketWriteProblem(unpaired, PacketForm::Xml, PacketEncoding::Utf8).contains("без пары"));

  DataPacket wide;
  // Here 70,007 names go past the binary form's 65,535-field bound, which the message states.
  wide.fieldNames = QStringList(70007, QStringLiteral("F"));
  EXPECT_TRUE(PacketWriteProblem(wide, PacketForm::Binary).contains("65 535"));
  // A 300-byte name breaks the binary form's 255-byte limit for name 0. Name 1, "ü", is refused by
  // XML only in the default encoding.
  wide.fieldNames = {QString(300, QLatin1Char('n')), QStringLiteral("ü")};
  EXPECT_TRUE(PacketWriteProblem(wide, PacketForm::Binary).contains("имя поля 0 длиннее 255 байт"));
  EXPECT_TRUE(PacketWriteProblem(wide, PacketForm::Xml).contains("имени поля 1"));
  EXPECT_EQ(PacketWriteProblem(wide, PacketForm::Xml, PacketEncoding::Utf8), QString());
}

// ------------------------------------------------------------------- JSON

TEST(RecordsJson, IsAnArrayOfRecordsWithNullForNull) {
  DataPacket packet;
  packet.fieldNames = {"A", "B"};
  packet.records = {Record({"Да\r\n\"x\"", nullptr}), Record({"", "1"})};
  // The JSON puts one record per line, indented by two spaces, with no spaces inside. Values use
  // JSON escapes and null stands for null. Field names are not written, and an empty packet gives
  // "[]\n".
  EXPECT_EQ(RecordsToJson(packet), QByteArray("[\n  [\"Да\\r\\n\\\"x\\\"\",null],\n  [\"\",\"1\"]\n]\n"));
  EXPECT_EQ(RecordsToJson(DataPacket{}), QByteArray("[]\n"));
  const platform::Outcome<DataPacket> back = ParseRecordsJson(RecordsToJson(packet), "r.json");
  ASSERT_TRUE(back.ok()) << back.error().toStdString();
  EXPECT_EQ(back->records, packet.records);
}

TEST(RecordsJson, KeepsEveryCharacter) {
  DataPacket packet;
  packet.fieldNames = {"A"};
  // NUL, a lone surrogate, CR LF and a BOM must all survive the JSON and come back equal. The null
  // record must stay null.
  packet.records = {RecordOf({QString(QChar(0)) + QChar(0xD800) + "\r\n" + QChar(0xFEFF)}), RecordOf({std::nullopt})};
  const platform::Outcome<DataPacket> back = ParseRecordsJson(RecordsToJson(packet), "r.json");
  ASSERT_TRUE(back.ok()) << back.error().toStdString();
  EXPECT_EQ(back->records, packet.records);
}

TEST(RecordsJson, RefusesAnythingButArraysOfStringsAndNulls) {
  // The inputs are an object, a number as a record, a number as a field, unclosed JSON, and a
  // boolean as a field. Each must fail with the file name first.
  for (const char* json : {"{}", "[1]", "[[1]]", "[[\"a\"", "[[true]]"}) {
    const platform::Outcome<DataPacket> result = ParseRecordsJson(json, "r.json");
    EXPECT_FALSE(result.ok()) << json;
    EXPECT_TRUE(result.error().startsWith("Файл «r.json»: ")) << result.error().toStdString();
  }
}

// ------------------------------------------------------------------ check

struct CheckCase {
  const char* name;
  DataPacket packet;
  const char* expected;  // nullptr: nothing to report
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The packet is taken by value and a changed copy is returned, so calls nest. A null value sets
// the field null. The record and field indexes must already exist.
DataPacket WithRecord(DataPacket packet, size_t record, size_t field, const char* value) {
  packet.records[record][field] = value ? FieldValue(QString::fromUtf8(value)) : std::nullopt;
  return packet;
}

class CheckedPacket : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckedPacket, ReportsWhatTheProgramWouldRefuseOrMishandle) {
  // CheckPacket gives one line per remark, and an empty list means nothing to report. Only the
  // expected fragment is matched, so other remarks in the same list don't fail the case.
  const QStringList problems = CheckPacket(GetParam().packet);
  if (!GetParam().expected) {
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    return;
  }
  EXPECT_TRUE(problems.join('\n').contains(QString::fromUtf8(GetParam().expected)))
      << problems.join('\n').toStdString();
}

// In MakeTest, the third argument sets the pass mark and the fifth the count per run, as the
// messages show. Remarks number questions from 1 and records from 0, as in "вопрос 2 (запись 1)".
// The kind is matched exactly, so a lowercase marker is unknown. With six options only five are
// shown, so a correct sixth counts as none.
INSTANTIATE_TEST_SUITE_P(
    Packets, CheckedPacket,
    testing::Values(
        CheckCase{"SoundTest", MakeTest("Т"), nullptr},
        CheckCase{"CountAboveRecords", MakeTest("Т", 3, "2", "10", "4"),
                  "вопросов за прогон (4) больше, чем вопросов в файле (3)"},
        CheckCase{"PassMarkAboveCount", MakeTest("Т", 3, "4"), "проходной балл (4) больше числа вопросов (3)"},
        CheckCase{"NegativePassMark", MakeTest("Т", 3, "-1"),
                  "проходной балл (-1) меньше нуля; зачёт будет при любых ответах, даже без единого верного."},
        CheckCase{"ZeroPassMarkIsMeant", MakeTest("Т", 3, "0"), nullptr},
        CheckCase{"TypedWithoutMarker", WithRecord(MakeTest("Т"), 1, 1, "5 - Неправильный"),
                  "вопрос 2 (запись 1): нет строки ответа"},
        CheckCase{"TypedWithoutLines", WithRecord(MakeTest("Т"), 2, 1, nullptr),
                  "вопрос 3 (запись 2): нет строки ответа"},
        CheckCase{"UnknownKind", WithRecord(MakeTest("Т"), 0, 2, "ответ вводится вручную"),
                  "вопрос 1 (запись 0): вид ответа «ответ"},
        CheckCase{"SixOptions",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1 - Правильный\r\n2\r\n3\r\n4\r\n5\r\n6"),
                  "вариантов 6, показаны будут только первые пять"},
        CheckCase{"AnswerLinesByLfAlone", WithRecord(MakeTest("Т"), 1, 1, "0.5 - Правильный\n1/2 - Правильный"),
                  "вопрос 2 (запись 1): строки ответов разделены одним LF, без CR"},
        CheckCase{"LfAfterCrIsNoRemark", WithRecord(MakeTest("Т"), 1, 1, "0.5 - Правильный\r\n1/2 - Правильный"),
                  nullptr},
        CheckCase{"EmptyQuestion", WithRecord(MakeTest("Т"), 1, 0, ""), "вопрос 2 (запись 1): текст вопроса пуст"},
        CheckCase{"BlankQuestion", WithRecord(MakeTest("Т"), 2, 0, " \r\n "),
                  "вопрос 3 (запись 2): текст вопроса пуст"},
        CheckCase{"NullQuestion", WithRecord(MakeTest("Т"), 0, 0, nullptr), "вопрос 1 (запись 0): текст вопроса пуст"},
        CheckCase{"EmptyTypedLineMarkedRight", WithRecord(MakeTest("Т"), 1, 1, "2 - Правильный\r\n - Правильный"),
                  "вопрос 2 (запись 1): строка ответа 2 помечена как правильная, но пуста"},
        CheckCase{"PunctuationTypedLineMarkedRight", WithRecord(MakeTest("Т"), 0, 1, " ._, - Правильный"),
                  "вопрос 1 (запись 0): строка ответа 1 («._,») помечена как правильная, но при сравнении пуста"},
        CheckCase{"EmptyTypedLineMarkedWrongIsNoRemark",
                  WithRecord(MakeTest("Т"), 1, 1, "2 - Правильный\r\n - Неправильный"), nullptr},
        CheckCase{"OptionWithoutText",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1 - Правильный\r\n - Неправильный\r\n3"),
                  "вопрос 1 (запись 0): вариант 2 без текста; студент увидит флажок без подписи."},
        CheckCase{
            "EmptyOptionLine",
            WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1, "1 - Правильный\r\n\r\n3"),
            "вариант 2 без текста"},
        CheckCase{"OptionsWithText",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1 - Правильный\r\n2 - Неправильный"),
                  nullptr},
        CheckCase{"NoShownCorrectOption",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1\r\n2\r\n3\r\n4\r\n5\r\n6 - Правильный"),
                  "нет правильного"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// A typed answer that is no number keeps the comparison that drops ".", ","
// and ";", which would join digits into another number.
INSTANTIATE_TEST_SUITE_P(
    NumericKeys, CheckedPacket,
    testing::Values(
        CheckCase{"DecimalKeyIsComparedByValue",
                  WithRecord(MakeTest("Т"), 0, 1, "7.5 - Правильный\r\n-0,25 - Правильный"), nullptr},
        CheckCase{"DecimalKeyWithAUnit", WithRecord(MakeTest("Т"), 0, 1, "7,5 мс - Правильный"),
                  "вопрос 1 (запись 0): ответ «7,5 мс» — не число, и «.», «,», «;» в нём при сравнении не учитываются: "
                  "засчитан будет и ответ «75мс»."},
        CheckCase{"ListOfNumbers", WithRecord(MakeTest("Т"), 1, 1, "1; 2 - Правильный"), "засчитан будет и ответ «12»"},
        CheckCase{"TwoSeparatorsJoinToo", WithRecord(MakeTest("Т"), 2, 1, "0.5.1 - Правильный"),
                  "засчитан будет и ответ «051»"},
        CheckCase{"SeparatorNotBetweenDigits", WithRecord(MakeTest("Т"), 0, 1, "a1, a2 и b0. - Правильный"), nullptr},
        CheckCase{"WrongLineIsNotAccepted", WithRecord(MakeTest("Т"), 0, 1, "1 - Правильный\r\n7,5 мс"), nullptr},
        CheckCase{"FractionWithASlash", WithRecord(MakeTest("Т"), 0, 1, "4/5 - Правильный"), nullptr}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- command line

class Tool : public testing::Test {
 protected:
  int Run(const QStringList& args) {
    // Both buffers are cleared so each call's output is checked alone. The streams are local, and
    // whatever they buffered reaches out_ and err_ when they are destroyed at return.
    out_.clear();
    err_.clear();
    QTextStream out(&out_), err(&err_);
    return RunTestbaseTool(args, out, err);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // Each test gets a fresh temporary folder, which Qt removes with the fixture.
  QTemporaryDir dir_;
  QString out_, err_;
};

TEST_F(Tool, BuildsEachFormAndDumpsTheSourceBack) {
  WriteFile(Path("t.txt"), kSource);
  // Whatever form a build writes, dumping it must give the same text as dumping the parsed source
  // directly.
  const QString expected = WriteTestSource(*ParseTestSource(QString::fromUtf8(kSource), "t.txt"));
  // The three builds are the default form, UTF-8 XML and binary. The target has no extension, so
  // only the options choose the form.
  for (const QStringList& options : {QStringList{}, QStringList{"--utf8"}, QStringList{"--binary"}}) {
    ASSERT_EQ(Run(QStringList{"build", Path("t.txt"), Path("Тест")} + options), 0) << err_.toStdString();
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
    ASSERT_EQ(Run({"dump", Path("Тест")}), 0) << err_.toStdString();
    EXPECT_EQ(out_, expected);
  }
  EXPECT_EQ(Run({"build", Path("t.txt"), Path("b.cds")}), 0);
  EXPECT_EQ(ReadDataPacketFile(Path("b.cds"))->records.size(), 2u);
}

// One record with a run count of "3" makes check report too few questions. So build writes the
// file (exit 0) but warns on err.
TEST_F(Tool, BuildsFromJsonRecordsAndWarnsOfWhatCheckWouldReport) {
  WriteFile(Path("r.json"), R"([["q","a","Ответ вводится вручную","1","T","5","3"]])");
  EXPECT_EQ(Run({"build", Path("r.json"), Path("r.xml")}), 0) << err_.toStdString();
  EXPECT_TRUE(err_.contains("внимание")) << err_.toStdString();
  // "dump --json" prints the records only, one per line, as RecordsToJson does.
  EXPECT_EQ(Run({"dump", "--json", Path("r.xml")}), 0);
  EXPECT_EQ(out_, QStringLiteral("[\n  [\"q\",\"a\",\"Ответ вводится вручную\",\"1\",\"T\",\"5\",\"3\"]\n]\n"));
}

// A failed dump prints nothing on out, and the error names the file.
TEST_F(Tool, DumpOfAMalformedFileFailsWithAMessage) {
  WriteFile(Path("bad.xml"), "<DATAPACKET>");
  EXPECT_NE(Run({"dump", "--json", Path("bad.xml")}), 0);
  EXPECT_TRUE(out_.isEmpty());
  EXPECT_TRUE(err_.contains("bad.xml")) << err_.toStdString();
}

TEST_F(Tool, BuildOfAMalformedSourceFailsAndWritesNothing) {
  WriteFile(Path("t.txt"), "текст\n");
  EXPECT_NE(Run({"build", Path("t.txt"), Path("t.xml")}), 0);
  EXPECT_TRUE(err_.contains("строка 1")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("t.xml")));
}

// check exits 0 and prints only the summary when all files are sound. Any faulty file makes it
// exit 1. Faulty files are named by their name in the folder, and sound ones are not mentioned.
TEST_F(Tool, CheckReportsEveryFaultyFileAndFailsOnlyThen) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("base"));
  WriteFile(Path("base/1.xml"), WriteDataPacket(MakeTest("Хороший"), PacketForm::Xml));
  EXPECT_EQ(Run({"check", Path("base")}), 0) << out_.toStdString();
  EXPECT_TRUE(out_.contains("Проверено файлов: 1, с замечаниями: 0.")) << out_.toStdString();
  WriteFile(Path("base/2.xml"), "<DATAPACKET>");
  // A pass mark of "x" is reported as a fault in field 3 of this binary file.
  WriteFile(Path("base/3.cds"), WriteDataPacket(MakeTest("Т", 3, "x"), PacketForm::Binary));
  EXPECT_EQ(Run({"check", Path("base")}), 1);
  EXPECT_TRUE(out_.contains("«2.xml»")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("«3.cds»: поле 3")) << out_.toStdString();
  EXPECT_FALSE(out_.contains("1.xml")) << out_.toStdString();
  // A folder that does not exist is an error too.
  EXPECT_NE(Run({"check", Path("none")}), 0);
}

// The test program would list these under one title; a test it does not
// list is confused with none.
TEST_F(Tool, CheckReportsTestsListedUnderOneTitle) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("base"));
  WriteFile(Path("base/а.xml"), WriteDataPacket(MakeTest("Фильтры"), PacketForm::Xml));
  // Titles are compared with edge spaces ignored, so " Фильтры " clashes with "Фильтры".
  WriteFile(Path("base/б.cds"), WriteDataPacket(MakeTest(" Фильтры "), PacketForm::Binary));
  WriteFile(Path("base/в.xml"), WriteDataPacket(MakeTest("Другой"), PacketForm::Xml));
  // г.xml has the same title but also a fault. It is counted among the three files with remarks,
  // yet it is never named as a clash.
  WriteFile(Path("base/г.xml"), WriteDataPacket(MakeTest("Фильтры", 3, "x"), PacketForm::Xml));
  EXPECT_EQ(Run({"check", Path("base")}), 1);
  EXPECT_TRUE(out_.contains(
      "Файл «а.xml»: то же название «Фильтры» у теста в файле «б.cds»; в списке тестов их не различить.\n"))
      << out_.toStdString();
  EXPECT_TRUE(out_.contains("Файл «б.cds»: то же название «Фильтры» у теста в файле «а.xml»;")) << out_.toStdString();
  EXPECT_FALSE(out_.contains("в.xml")) << out_.toStdString();
  EXPECT_FALSE(out_.contains("у теста в файле «г.xml»")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("Проверено файлов: 4, с замечаниями: 3.")) << out_.toStdString();

  // Of many, a few are named.
  for (const char* name : {"base/ж.xml", "base/з.xml", "base/и.xml"})
    WriteFile(Path(name), WriteDataPacket(MakeTest("Фильтры"), PacketForm::Xml));
  Run({"check", Path("base")});
  // With four other files of one title, the message names three of them and sums up the rest as "и
  // ещё 1".
  EXPECT_TRUE(
      out_.contains("Файл «а.xml»: то же название «Фильтры» у тестов в файлах «б.cds», «ж.xml», «з.xml» и ещё 1;"))
      << out_.toStdString();
  for (const char* name : {"base/ж.xml", "base/з.xml", "base/и.xml"}) ASSERT_TRUE(QFile::remove(Path(name)));

  // Once б.cds is gone no file shares a title, so no clash is reported.
  ASSERT_TRUE(QFile::remove(Path("base/б.cds")));
  Run({"check", Path("base")});
  EXPECT_FALSE(out_.contains("то же название")) << out_.toStdString();

  // build warns of it as check would report it.
  WriteFile(Path("t.txt"), kSource);
  // д.xml goes into the temporary folder itself, not base, and no file there has its title yet. So
  // build is compared only with files in the folder it writes to.
  ASSERT_EQ(Run({"build", Path("t.txt"), Path("д.xml")}), 0) << err_.toStdString();
  EXPECT_FALSE(err_.contains("то же название")) << err_.toStdString();
  ASSERT_EQ(Run({"build", Path("t.txt"), Path("е.cds")}), 0) << err_.toStdString();
  // The second build of the same source in that folder clashes with д.xml and is warned of by its
  // full path.
  EXPECT_TRUE(err_.contains("внимание, «" + Path("е.cds") + "»: то же название «Фильтры» у теста в файле «д.xml»"))
      << err_.toStdString();
}

TEST_F(Tool, DumpThenBuildGivesBackTheFileInEachForm) {
  for (const FileForm& form : kForms) {
    // Each form starts from a file written by the writer. The dump is built back with options that
    // match the form, and the rebuilt records must equal AwkwardRecords.
    const QString file = Path(QStringLiteral("in-%1").arg(form.name));
    WriteFile(file, WriteDataPacket(AwkwardPacket(), form.form, form.encoding));
    ASSERT_EQ(Run({"dump", file}), 0) << err_.toStdString();
    WriteFile(Path("dumped.txt"), out_.toUtf8());
    QStringList build{"build", Path("dumped.txt"), Path("out")};
    if (form.form == PacketForm::Binary) build << "--binary";
    if (form.encoding == PacketEncoding::Utf8) build << "--utf8";
    ASSERT_EQ(Run(build), 0) << form.name << ": " << err_.toStdString();
    const platform::Outcome<DataPacket> again = ReadDataPacketFile(Path("out"));
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(again->records, AwkwardRecords()) << form.name;
  }
}

TEST_F(Tool, BuildRefusesATestThatCouldNeverStartUnlessForced) {
  WriteFile(Path("t.txt"), "@Вопрос\nq\n@Ответ вводится вручную\n1 - Правильный\n");
  // The source has no "@Проходной балл" line, so field 3 of the first record is null. build then
  // refuses with exit 1, writes nothing, and points to the setting and to --force.
  EXPECT_EQ(Run({"build", Path("t.txt"), Path("t.xml")}), 1);
  EXPECT_TRUE(err_.contains("«" + Path("t.xml") + "» не записан: поле 3 первой записи (проходной балл) — пусто"))
      << err_.toStdString();
  EXPECT_TRUE(err_.contains("«@Проходной балл»")) << err_.toStdString();
  EXPECT_TRUE(err_.contains("--force")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("t.xml")));

  // With --force the same file is written, but the fault is still reported as a warning.
  EXPECT_EQ(Run({"build", Path("t.txt"), Path("t.xml"), "--force"}), 0) << err_.toStdString();
  EXPECT_TRUE(err_.contains("внимание")) << err_.toStdString();
  EXPECT_TRUE(QFile::exists(Path("t.xml")));

  WriteFile(Path("none.txt"), "# ещё ни одного вопроса\n");
  // A source with no question is refused even though it contains only a comment.
  EXPECT_EQ(Run({"build", Path("none.txt"), Path("none.xml")}), 1);
  EXPECT_TRUE(err_.contains("нет ни одного вопроса")) << err_.toStdString();
}

TEST_F(Tool, BuildRefusesMoreFieldsThanTheBinaryFormHolds) {
  QByteArray json = R"([["q","1 - Правильный","Ответ вводится вручную","1","T","5","1")";
  // The record starts with seven values and is padded with nulls up to 70,007 fields.
  for (int f = 7; f < 70007; ++f) json += ",null";
  WriteFile(Path("wide.json"), json + "]]");
  EXPECT_EQ(Run({"build", Path("wide.json"), Path("wide.cds")}), 1);
  EXPECT_TRUE(err_.contains("полей 70007, а двоичный пакет вмещает не больше 65 535")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("wide.cds")));
  // XML has no such bound: the file is written only if it reads back whole.
  if (Run({"build", Path("wide.json"), Path("wide.xml")}) == 0) {
    // When XML succeeds, all 70,007 names must read back.
    EXPECT_EQ(ReadDataPacketFile(Path("wide.xml"))->fieldNames.size(), 70007);
  } else {
    EXPECT_TRUE(err_.contains("не записан")) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("wide.xml")));
  }
}

TEST_F(Tool, BuildRefusesANulCharacterInTheBinaryForm) {
  // The JSON escape gives a NUL in field 0 of record 0. The binary build refuses it without
  // writing a file, while XML keeps it.
  WriteFile(Path("r.json"), R"([["a\u0000b","1 - Правильный","Ответ вводится вручную","1","T","5","1"]])");
  EXPECT_EQ(Run({"build", Path("r.json"), Path("r.cds")}), 1);
  EXPECT_TRUE(err_.contains("запись 0, поле 0: символ NUL")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("r.cds")));
  ASSERT_EQ(Run({"build", Path("r.json"), Path("r.xml")}), 0) << err_.toStdString();
  EXPECT_EQ(ReadDataPacketFile(Path("r.xml"))->records[0][0], FieldValue(QStringLiteral("a") + QChar(0) + "b"));
}

TEST_F(Tool, MessagesAboutFilesAreRussian) {
  // Each failure exits 1: a missing source, a missing target folder, and broken JSON with the
  // place of the fault.
  EXPECT_EQ(Run({"build", Path("absent.txt"), Path("t.xml")}), 1);
  EXPECT_TRUE(err_.contains("не открывается: файла нет.")) << err_.toStdString();
  WriteFile(Path("t.txt"), kSource);
  EXPECT_EQ(Run({"build", Path("t.txt"), Path("no/such/folder/t.xml")}), 1);
  EXPECT_TRUE(err_.contains("не удалось записать")) << err_.toStdString();
  EXPECT_TRUE(err_.contains("нет папки")) << err_.toStdString();
  WriteFile(Path("bad.json"), "[[\"a\"");
  EXPECT_EQ(Run({"build", Path("bad.json"), Path("t.xml")}), 1);
  EXPECT_TRUE(err_.contains("неверный JSON у символа")) << err_.toStdString();
}

// A size limit met before the file is whole, as `prlimit --fsize` sets it:
// nothing at all, the first 4 KB, all but the last byte.
QByteArray ReadFile(const QString& path) {
  // Gives an empty array when the file can't be opened, so comparisons fail instead of throwing.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BuildUnderSizeLimit : public Tool, public testing::WithParamInterface<int> {};

TEST_P(BuildUnderSizeLimit, LeavesTheOldFileAndFails) {
  // A question with 6,000 "w" makes the built file larger than 4,096 bytes, so each limit cuts the
  // write short.
  WriteFile(Path("t.txt"), QByteArray(kSource) + "@Вопрос\n" + QByteArray(6000, 'w') + "\n@Ответы: 1\n");
  // This first build, with no limit, gives the whole file's size.
  ASSERT_EQ(Run({"build", Path("t.txt"), Path("t.xml")}), 0) << err_.toStdString();
  const QByteArray whole = ReadFile(Path("t.xml"));
  // The good output is replaced with a different test. Under the limit, those old bytes must
  // survive untouched.
  WriteFile(Path("t.xml"), WriteDataPacket(MakeTest("Старый"), PacketForm::Xml));
  const QByteArray old = ReadFile(Path("t.xml"));
  // A negative parameter means one byte less than the whole file.
  const rlim_t limit = GetParam() >= 0 ? rlim_t(GetParam()) : rlim_t(whole.size() - 1);
  ASSERT_LT(limit, rlim_t(whole.size()));
  // RunUnderFileSizeLimit runs the build with the limit set and gives nullopt if a signal ended
  // it. The exit code and err are joined into one string for a single check.
  const std::optional<QString> said = RunUnderFileSizeLimit(limit, [&] {
    return QString::number(Run({"build", Path("t.txt"), Path("t.xml")})) + ' ' + err_;
  });
  ASSERT_TRUE(said.has_value()) << "build ended by a signal";
  EXPECT_EQ(*said, QStringLiteral("1 kvarto-testbase: не удалось записать «%1»: превышен допустимый размер файла; "
                                  "прежний файл не тронут.\n")
                       .arg(Path("t.xml")));
  EXPECT_EQ(ReadFile(Path("t.xml")), old);
  // The listing includes hidden files, so a temporary file left beside t.xml would make the list
  // differ.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"t.txt", "t.xml"}));
}

INSTANTIATE_TEST_SUITE_P(Limits, BuildUnderSizeLimit, testing::Values(0, 4096, -1),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0      ? "NothingMayBeWritten"
                                              : info.param == 4096 ? "CutAtFourKilobytes"
                                                                   : "OneByteShort");
                         });

TEST_F(Tool, BuildOverwritesAFileOfA250ByteNameAndSaysWhenANameIsTooLong) {
  WriteFile(Path("t.txt"), kSource);
  // Each "т" is two bytes in UTF-8, so the name is 123 × 2 + 4 = 250 bytes. 130 of them give 264
  // bytes, past the 255-byte limit.
  const QString name = QString(123, QChar(u'т')) + ".xml";
  ASSERT_EQ(QFile::encodeName(name).size(), 250);
  WriteFile(Path(name), "old");
  ASSERT_EQ(Run({"build", Path("t.txt"), Path(name)}), 0) << err_.toStdString();
  EXPECT_TRUE(ReadDataPacketFile(Path(name)).ok());
  const QString tooLong = QString(130, QChar(u'т')) + ".xml";
  EXPECT_EQ(Run({"build", Path("t.txt"), Path(tooLong)}), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("длиннее 255 байт"))) << err_.toStdString();
}

TEST_F(Tool, BuildWarnsThatAHiddenFileIsNotListed) {
  WriteFile(Path("t.txt"), kSource);
  // A name starting with a dot still builds, with a warning. The plain name after it gives no
  // warning at all.
  ASSERT_EQ(Run({"build", Path("t.txt"), Path(".t.xml")}), 0) << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("внимание, «%1»: имя начинается с точки").arg(Path(".t.xml"))))
      << err_.toStdString();
  EXPECT_TRUE(QFile::exists(Path(".t.xml")));
  ASSERT_EQ(Run({"build", Path("t.txt"), Path("t.xml")}), 0);
  EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
}

// Sources of a few bytes that would declare tables of millions of cells.
struct HugeSource {
  const char* name;
  QByteArray text;
  const char* says;
};
void PrintTo(const HugeSource& c, std::ostream* os) { *os << c.name; }

class HugeTable : public Tool, public testing::WithParamInterface<HugeSource> {};

TEST_P(HugeTable, IsRefusedBeforeItIsMade) {
  const QString source = Path("t.txt");
  WriteFile(source, GetParam().text);
  // Even --force does not let an oversized table through, and no file is written.
  EXPECT_EQ(Run({"build", source, Path("t.xml"), "--force"}), 1);
  EXPECT_TRUE(err_.contains(QString::fromUtf8(GetParam().says))) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("t.xml")));
}

// Field number 4194303 is past the allowed range of 0 to 65534. The second source uses field
// 65534, so there are 65,535 fields, across 1 + 16 = 17 questions, and the table is refused as too
// large.
INSTANTIATE_TEST_SUITE_P(Sources, HugeTable,
                         testing::Values(HugeSource{"FieldNumberBeyondTheBinaryForm", "@Вопрос\nq\n@Поле 4194303\nx\n",
                                                    "после «@Поле» нужен номер поля, от 0 до 65534."},
                                         HugeSource{
                                             "FieldNumberTimesQuestions",
                                             "@Вопрос\nq\n@Поле 65534\nx\n" + QByteArray("@Вопрос\nq\n").repeated(16),
                                             "таблица слишком велика для теста: полей 65535, записей 17"}),
                         [](const testing::TestParamInfo<HugeSource>& info) { return std::string(info.param.name); });

// The widest table the readers take: its last field has the highest number a
// source may give.
TEST_F(Tool, TheWidestTableDumpedBuildsBack) {
  // The packet widens the first record to the maximum field count. resize fills the new fields
  // with default values, and the last one is set to text, so the dump must write it under "@Поле"
  // with the highest number.
  const int fields = int(detail::kMaxPacketFields);
  DataPacket packet = MakeTest("Т", 1);
  for (qsizetype f = packet.fieldNames.size(); f < fields; ++f) packet.fieldNames.append(QStringLiteral("F%1").arg(f));
  packet.records[0].resize(size_t(fields));
  packet.records[0][size_t(fields - 1)] = QStringLiteral("последнее");
  WriteFile(Path("wide.xml"), WriteDataPacket(packet, PacketForm::Xml));
  ASSERT_EQ(Run({"dump", Path("wide.xml")}), 0) << err_.toStdString();
  // On failure the tail of the dump is printed, where the last field should be.
  ASSERT_TRUE(out_.contains(QStringLiteral("@Поле %1").arg(fields - 1))) << out_.right(200).toStdString();
  WriteFile(Path("wide.txt"), out_.toUtf8());
  ASSERT_EQ(Run({"build", Path("wide.txt"), Path("again.xml")}), 0) << err_.toStdString();
  EXPECT_EQ(ReadDataPacketFile(Path("again.xml"))->records, packet.records);
}

TEST_F(Tool, HugeJsonRecordsAreRefusedBeforeTheyAreMade) {
  // Nine records, one of them 131,072 fields wide: all nine would be.
  QByteArray json = "[[\"q\"],[\"q\"],[\"q\"],[\"q\"],[\"q\"],[\"q\"],[\"q\"],[\"q\"],[\"q\"";
  // One "q" and 131,071 nulls make the ninth record 131,072 fields wide. Every record would be
  // padded to that width, giving the 131,072 × 9 table the message reports.
  for (int f = 1; f < (1 << 17); ++f) json += ",null";
  WriteFile(Path("r.json"), json + "]]");
  EXPECT_EQ(Run({"build", Path("r.json"), Path("t.xml"), "--force"}), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("таблица слишком велика для теста: полей 131072, записей 9")))
      << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("t.xml")));
}

TEST(WriteDataPacket, ThousandsOfFieldsOfOneNameKeepTheirNamesAndValues) {
  DataPacket packet;
  // Plain names that the numbering of the repeated ones would give.
  packet.fieldNames = {"A_2", "a_1_1"};
  // 3,000 names alternate "a_1" and "A", after two names that match what numbering the repeats
  // could produce. Each value is its own index, so any shift or merge of names shows.
  for (int f = 0; f < 3000; ++f) packet.fieldNames.append(f % 2 ? "A" : "a_1");
  PacketRecord record(size_t(packet.fieldNames.size()));
  for (size_t f = 0; f < record.size(); ++f) record[f] = QString::number(f);
  packet.records = {record};
  for (const FileForm& form : kForms) {
    const platform::Outcome<DataPacket> back = ReadDataPacket(WriteDataPacket(packet, form.form, form.encoding), "t");
    ASSERT_TRUE(back.ok()) << form.name << ": " << back.error().toStdString();
    EXPECT_EQ(back->fieldNames, packet.fieldNames) << form.name;
    EXPECT_EQ(back->records, packet.records) << form.name;
  }
}

TEST_F(Tool, HashCodePrintsAFreshlySaltedHashOfTheCode) {
  // The line printed, minus its newline, must parse as a CodeHash. It must match "Код 42" but not
  // "Код 4".
  ASSERT_EQ(Run({"hash-code", "Код 42"}), 0) << err_.toStdString();
  const QString first = out_;
  ASSERT_TRUE(first.endsWith(u'\n'));
  const std::optional<platform::CodeHash> hash = platform::CodeHash::Parse(QStringView(first).chopped(1));
  ASSERT_TRUE(hash) << first.toStdString();
  EXPECT_TRUE(hash->Matches(u"Код 42"));
  EXPECT_FALSE(hash->Matches(u"Код 4"));
  // A second hash of the same code must differ, because each run uses a new salt.
  ASSERT_EQ(Run({"hash-code", "Код 42"}), 0);
  EXPECT_NE(out_, first);
}

TEST_F(Tool, HashCodeRefusesAnEmptyCodeAndMoreThanOne) {
  // An empty code is a fault (exit 1), while two codes are a usage error (exit 2). Neither prints
  // anything on out.
  EXPECT_EQ(Run({"hash-code", ""}), 1);
  EXPECT_TRUE(out_.isEmpty());
  EXPECT_TRUE(err_.contains("код пуст")) << err_.toStdString();
  EXPECT_EQ(Run({"hash-code", "1", "2"}), 2);
  EXPECT_TRUE(out_.isEmpty());
}

TEST_F(Tool, WrongUsageShowsHowToUseIt) {
  // Usage errors exit 2 and show the usage text. They include build with one path, and --utf8 with
  // a ".cds" target. "help" exits 0.
  EXPECT_EQ(Run({}), 2);
  EXPECT_TRUE(err_.contains("Использование")) << err_.toStdString();
  EXPECT_EQ(Run({"build", "only-one"}), 2);
  EXPECT_EQ(Run({"build", "a", "b.cds", "--utf8"}), 2);
  EXPECT_EQ(Run({"help"}), 0);
}

}  // namespace
}  // namespace quiz
