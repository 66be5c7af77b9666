/*
 * Tests the test-base tool from end to end. It parses the plain-text test source into a
 * DataPacket, writes a packet back as source and reparses it, and moves records to and from JSON.
 * It also checks what CheckPacket reports and runs the build, dump, check and help commands of
 * RunTestbaseTool. The parameterised suites pair a packet or a text with the message fragment
 * expected from it. The Tool fixture captures standard output and standard error into strings and
 * works in a fresh temporary folder.
 */
#include "tests/base/testbase_tool.h"

#include "tests/base/packet_test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quiz {
namespace {

using Records = std::vector<PacketRecord>;

// The sample has settings before the first question and a two-line question text. It also has "@@"
// standing for a literal "@" at line start, "@#" comment lines, a question text given after a
// colon and CRLF line ends on the last lines.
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

TEST(TestSource, ReadsSettingsQuestionsAndAnswers) {
  const SourceResult result = ParseTestSource(QString::fromUtf8(kSource), "t.txt");
  ASSERT_TRUE(result.packet) << result.error.toStdString();
  EXPECT_EQ(result.packet->fieldNames, TestFieldNames());
  // Record order is question text, answer lines, answer kind, pass mark, title, time, count. Lines
  // are joined with "\r\n", and the blank lines before a directive do not end up in a value. The
  // settings fill only the first record; the second holds null in those four fields.
  EXPECT_EQ(result.packet->records,
            Records({Record({"Чему равен a1\r\nв y(n) = x(n) + 0.5·y(n−1)?", "0.5 - Правильный\r\n@ не директива",
                             "Ответ вводится вручную", "1", "Фильтры", "10", "2"}),
                     Record({"Устойчив ли фильтр?", "Да - Правильный\r\nНет - Неправильный", "Выводятся варианты ответов",
                             nullptr, nullptr, nullptr, nullptr})}));
}

// Values the source form must carry unchanged: an empty question text, a leading space, a two-line
// value, "" next to null, and values starting with "@" on their first or a later line. There is
// also a blank line inside a value and an eighth field beyond the usual names.
DataPacket OddPacket() {
  DataPacket packet;
  packet.fieldNames = {"Q", "A", "K", "P", "T", "L", "C", "EXTRA"};
  packet.records = {Record({"", "x", "другой вид", " 3", "Две\r\nстроки", "", "1", "доп"}),
                    Record({"", nullptr, nullptr, "@5", nullptr, nullptr, nullptr, "@строка\r\n\r\nещё"}),
                    Record({"q", "@a\r\nb", "Ответ вводится вручную", nullptr, nullptr, nullptr, nullptr, nullptr})};
  return packet;
}

// Fewer fields than usual, with other names: the round trip compares fieldNames too, so the
// written source must carry the names.
DataPacket ThreeFields() {
  DataPacket packet;
  packet.fieldNames = {"A", "B", "C"};
  packet.records = {Record({"1", "2", "3"})};
  return packet;
}

// A source with settings but no question is an error (see SettingsWithoutQuestions), yet a packet
// with no records must still round-trip. So whatever the writer emits for it has to parse.
DataPacket NoRecords() {
  DataPacket packet;
  packet.fieldNames = TestFieldNames();
  return packet;
}

struct SourceCase {
  const char* name;
  DataPacket packet;
};
// gtest prints a parameter through PrintTo, so failures show the case name rather than the
// struct's bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceRoundTrip : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceRoundTrip, DumpedSourceBuildsTheSamePacket) {
  const QString source = WriteTestSource(GetParam().packet);
  const SourceResult back = ParseTestSource(source, "t.txt");
  ASSERT_TRUE(back.packet) << back.error.toStdString() << "\n" << source.toStdString();
  EXPECT_EQ(back.packet->fieldNames, GetParam().packet.fieldNames) << source.toStdString();
  EXPECT_EQ(back.packet->records, GetParam().packet.records) << source.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Packets, SourceRoundTrip,
                         testing::Values(SourceCase{"Test", MakeTest("Тема", 4)}, SourceCase{"Odd", OddPacket()},
                                         SourceCase{"ThreeFields", ThreeFields()}, SourceCase{"NoRecords", NoRecords()}),
                         [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

struct BadSource {
  const char* name;
  const char* text;
  const char* expected;
};
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class MalformedSource : public testing::TestWithParam<BadSource> {};

TEST_P(MalformedSource, IsAnErrorNamingTheFileAndTheFault) {
  const SourceResult result = ParseTestSource(QString::fromUtf8(GetParam().text), "t.txt");
  EXPECT_FALSE(result.packet);
  // Every error starts with the file name in «» quotes; the expected fragment then pins down the
  // line number or the rule broken.
  EXPECT_TRUE(result.error.startsWith("Файл «t.txt»")) << result.error.toStdString();
  EXPECT_TRUE(result.error.contains(QString::fromUtf8(GetParam().expected))) << result.error.toStdString();
}

// Line numbers in messages count from 1. In SettingTwice, "@Поле 5" names record index 5, the time
// field, which "@Время" has already set. The same 0-based numbering makes "@Поле 5" fall outside
// the two names "A; B".
INSTANTIATE_TEST_SUITE_P(
    Sources, MalformedSource,
    testing::Values(BadSource{"TextBeforeQuestion", "@Название: T\nпросто текст\n", "строка 2: текст до первого вопроса"},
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

// ------------------------------------------------------------------- JSON

TEST(RecordsJson, IsAnArrayOfRecordsWithNullForNull) {
  DataPacket packet;
  packet.fieldNames = {"A", "B"};
  packet.records = {Record({"Да\r\n\"x\"", nullptr}), Record({"", "1"})};
  // One record per line, indented by two spaces, with JSON escapes for CR, LF and quotes, and null
  // for a null field. Field names are not written, so only records are compared after reading
  // back.
  EXPECT_EQ(RecordsToJson(packet), QByteArray("[\n  [\"Да\\r\\n\\\"x\\\"\",null],\n  [\"\",\"1\"]\n]\n"));
  EXPECT_EQ(RecordsToJson(DataPacket{}), QByteArray("[]\n"));
  const SourceResult back = ParseRecordsJson(RecordsToJson(packet), "r.json");
  ASSERT_TRUE(back.packet) << back.error.toStdString();
  EXPECT_EQ(back.packet->records, packet.records);
}

TEST(RecordsJson, RefusesAnythingButArraysOfStringsAndNulls) {
  // An object, a number as a record, a number as a field, cut-off text and a boolean field: each
  // must fail with the file name first.
  for (const char* json : {"{}", "[1]", "[[1]]", "[[\"a\"", "[[true]]"}) {
    const SourceResult result = ParseRecordsJson(json, "r.json");
    EXPECT_FALSE(result.packet) << json;
    EXPECT_TRUE(result.error.startsWith("Файл «r.json»: ")) << result.error.toStdString();
  }
}

// ------------------------------------------------------------------ check

struct CheckCase {
  const char* name;
  DataPacket packet;
  const char* expected;  // nullptr: nothing to report
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Takes the packet by value and returns the changed copy, so calls can nest. A null value stores
// std::nullopt, which is distinct from an empty string.
DataPacket WithRecord(DataPacket packet, size_t record, size_t field, const char* value) {
  packet.records[record][field] = value ? FieldValue(QString::fromUtf8(value)) : std::nullopt;
  return packet;
}

// Keeps the first fields names and cuts every record to the same width. For example, Narrow(4, 3)
// drops the title, time and count.
DataPacket Narrow(qsizetype fields, int records) {
  DataPacket packet = MakeTest("Т", records);
  packet.fieldNames = packet.fieldNames.mid(0, fields);
  for (PacketRecord& r : packet.records) r.resize(size_t(fields));
  return packet;
}

class CheckedPacket : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckedPacket, ReportsWhatTheProgramWouldRefuseOrMishandle) {
  // With no expected fragment any problem fails the case. Otherwise the joined report need only
  // contain the fragment, so other problems may appear beside it.
  const QStringList problems = CheckPacket(GetParam().packet);
  if (!GetParam().expected) {
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    return;
  }
  EXPECT_TRUE(problems.join('\n').contains(QString::fromUtf8(GetParam().expected))) << problems.join('\n').toStdString();
}

// After the title and record count, MakeTest takes the pass mark, time and count, as
// CountAboveRecords shows: count "4" against 3 records. Field and record numbers in messages are
// 0-based and question numbers 1-based: record 1 is question 2. The answer kind is matched with
// its case, so a lowercase kind is unknown. Only the first five options are shown, so a correct
// sixth one leaves none shown as correct.
INSTANTIATE_TEST_SUITE_P(
    Packets, CheckedPacket,
    testing::Values(
        CheckCase{"SoundTest", MakeTest("Т"), nullptr},
        CheckCase{"FourFields", Narrow(4, 3), "не попадёт в список"},
        CheckCase{"SixFields", Narrow(6, 3), "полей в таблице: 6"},
        CheckCase{"NoRecords", MakeTest("Т", 0), "нет ни одного вопроса"},
        CheckCase{"PassMarkText", MakeTest("Т", 3, "два"), "поле 3 первой записи (проходной балл) — «два»"},
        CheckCase{"TimeNull", MakeTest("Т", 3, "2", nullptr), "поле 5 первой записи (время на тест в минутах) — пусто"},
        CheckCase{"CountZero", MakeTest("Т", 3, "0", "10", "0"), "число вопросов (поле 6) — 0"},
        CheckCase{"CountAboveRecords", MakeTest("Т", 3, "2", "10", "4"), "вопросов за прогон (4) больше, чем вопросов в файле (3)"},
        CheckCase{"PassMarkAboveCount", MakeTest("Т", 3, "4"), "проходной балл (4) больше числа вопросов (3)"},
        CheckCase{"TypedWithoutMarker", WithRecord(MakeTest("Т"), 1, 1, "5 - Неправильный"), "вопрос 2 (запись 1): нет строки ответа"},
        CheckCase{"TypedWithoutLines", WithRecord(MakeTest("Т"), 2, 1, nullptr), "вопрос 3 (запись 2): нет строки ответа"},
        CheckCase{"UnknownKind", WithRecord(MakeTest("Т"), 0, 2, "ответ вводится вручную"), "вопрос 1 (запись 0): вид ответа «ответ"},
        CheckCase{"SixOptions",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1 - Правильный\r\n2\r\n3\r\n4\r\n5\r\n6"),
                  "вариантов 6, показаны будут только первые пять"},
        CheckCase{"NoShownCorrectOption",
                  WithRecord(WithRecord(MakeTest("Т"), 0, 2, "Выводятся варианты ответов"), 0, 1,
                             "1\r\n2\r\n3\r\n4\r\n5\r\n6 - Правильный"),
                  "нет правильного"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- command line

class Tool : public testing::Test {
 protected:
  int Run(const QStringList& args) {
    // The streams are locals, so their buffers are flushed into out_ and err_ when Run returns.
    // Clearing first means each check sees only the latest run.
    out_.clear();
    err_.clear();
    QTextStream out(&out_), err(&err_);
    return RunTestbaseTool(args, out, err);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // A new empty folder for each test, removed with the fixture.
  QTemporaryDir dir_;
  QString out_, err_;
};

TEST_F(Tool, BuildsEachFormAndDumpsTheSourceBack) {
  WriteFile(Path("t.txt"), kSource);
  // The expected dump is the writer's form of the parsed sample, not kSource itself, since
  // comments and layout are not kept.
  const QString expected = WriteTestSource(*ParseTestSource(QString::fromUtf8(kSource), "t.txt").packet);
  // The target "Тест" has no extension, so the option alone picks the form. dump must read all
  // three forms back to the same source. Further down, "--utf8" with a ".cds" target is refused as
  // wrong usage.
  for (const QStringList& options : {QStringList{}, QStringList{"--utf8"}, QStringList{"--binary"}}) {
    ASSERT_EQ(Run(QStringList{"build", Path("t.txt"), Path("Тест")} + options), 0) << err_.toStdString();
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
    ASSERT_EQ(Run({"dump", Path("Тест")}), 0) << err_.toStdString();
    EXPECT_EQ(out_, expected);
  }
  EXPECT_EQ(Run({"build", Path("t.txt"), Path("b.cds")}), 0);
  EXPECT_EQ(ReadDataPacketFile(Path("b.cds")).packet->records.size(), 2u);
}

TEST_F(Tool, BuildsFromJsonRecordsAndWarnsOfWhatCheckWouldReport) {
  // The count of 3 exceeds the single record. build still succeeds but writes a warning to
  // standard error.
  WriteFile(Path("r.json"), R"([["q","a","Ответ вводится вручную","1","T","5","3"]])");
  EXPECT_EQ(Run({"build", Path("r.json"), Path("r.xml")}), 0) << err_.toStdString();
  EXPECT_TRUE(err_.contains("внимание")) << err_.toStdString();
  EXPECT_EQ(Run({"dump", "--json", Path("r.xml")}), 0);
  EXPECT_EQ(out_, QStringLiteral("[\n  [\"q\",\"a\",\"Ответ вводится вручную\",\"1\",\"T\",\"5\",\"3\"]\n]\n"));
}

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
  // On a parse failure build must not leave a target file behind.
  EXPECT_FALSE(QFile::exists(Path("t.xml")));
}

// A folder with only sound files exits 0 and names none of them in the output. One unreadable file
// and one with a bad pass mark make it exit 1, naming each. A missing folder also fails.
TEST_F(Tool, CheckReportsEveryFaultyFileAndFailsOnlyThen) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("base"));
  WriteFile(Path("base/1.xml"), WriteDataPacket(MakeTest("Хороший"), PacketForm::Xml));
  EXPECT_EQ(Run({"check", Path("base")}), 0) << out_.toStdString();
  EXPECT_TRUE(out_.contains("Проверено файлов: 1, с замечаниями: 0.")) << out_.toStdString();
  WriteFile(Path("base/2.xml"), "<DATAPACKET>");
  WriteFile(Path("base/3.cds"), WriteDataPacket(MakeTest("Т", 3, "x"), PacketForm::Binary));
  EXPECT_EQ(Run({"check", Path("base")}), 1);
  EXPECT_TRUE(out_.contains("«2.xml»")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("«3.cds»: поле 3")) << out_.toStdString();
  EXPECT_FALSE(out_.contains("1.xml")) << out_.toStdString();
  EXPECT_NE(Run({"check", Path("none")}), 0);
}

TEST_F(Tool, WrongUsageShowsHowToUseIt) {
  // Wrong usage returns 2 and prints the usage text to standard error; help returns 0.
  EXPECT_EQ(Run({}), 2);
  EXPECT_TRUE(err_.contains("Использование")) << err_.toStdString();
  EXPECT_EQ(Run({"build", "only-one"}), 2);
  EXPECT_EQ(Run({"build", "a", "b.cds", "--utf8"}), 2);
  EXPECT_EQ(Run({"help"}), 0);
}

}  // namespace
}  // namespace quiz
