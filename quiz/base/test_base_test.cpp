// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/test_base.h"

#include "platform/text/test_printers.h"
#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_check.h"
#include "quiz/base/testbase_tool.h"
#include "quiz/test_support/packets.h"
#include "quiz/test_support/row_names.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiz {
namespace {

using namespace test_support;

// ------------------------------------------------------------ answer lines

struct SplitCase {
  const char* text;
  QStringList lines;
};

class AnswerLines : public testing::TestWithParam<SplitCase> {};

// Each row gives UTF-8 input and the lines expected. "a\nb\r" keeps its final CR inside the last
// line, because only CR LF or a lone LF breaks a line. "\r\n" gives one empty line, because the
// trailing break adds none.
TEST_P(AnswerLines, SplitAtEachLineBreakWithoutATrailingEmptyLine) {
  EXPECT_EQ(SplitAnswerLines(QString::fromUtf8(GetParam().text)), GetParam().lines);
}

// Rows are named from their input text through TextRowName, so a failing row is shown by what it
// split.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnswerLines,
    testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb", {"a", "b"}},
                    SplitCase{"a\r\nb\r\n", {"a", "b"}}, SplitCase{"a\r\n\r\nb", {"a", "", "b"}},
                    SplitCase{"\r\n", {""}}, SplitCase{"a\r\n\r\n", {"a", ""}}, SplitCase{"a\nb", {"a", "b"}},
                    SplitCase{"0.5 - Правильный\n1/2 - Правильный\n", {"0.5 - Правильный", "1/2 - Правильный"}},
                    SplitCase{"a\r\nb\nc", {"a", "b", "c"}}, SplitCase{"a\n\nb", {"a", "", "b"}}, SplitCase{"\n", {""}},
                    SplitCase{"a\nb\r", {"a", "b\r"}}, SplitCase{"a\rb", {"a\rb"}}, SplitCase{"a\r\n  ", {"a", "  "}},
                    SplitCase{"a\n  \r\n", {"a", "  "}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return test_support::TextRowName(info.param.text); });

// ---------------------------------------------------------- integer fields

struct IntegerCase {
  const char* text;
  std::optional<int> value;
};

class DecimalInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(DecimalInteger, AcceptsOnlyDecimalIntegers) {
  // The raw text is streamed on failure, so the failing row shows even when its name had to be
  // mangled.
  EXPECT_EQ(ParseDecimalInteger(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// The minimum is written as -2147483647 - 1 so that the literal stays an int. 2147483648 is one
// past the int maximum and must give nothing. The hex form "$1F", the exponent "1e3" and the
// Arabic-Indic digits "١٢" are all refused, so only ASCII decimal digits count.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalInteger,
    testing::Values(IntegerCase{"12", 12}, IntegerCase{" 7 ", 7}, IntegerCase{"-3", -3}, IntegerCase{"+4", 4},
                    IntegerCase{"0", 0}, IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", std::nullopt},
                    IntegerCase{"", std::nullopt}, IntegerCase{"-", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                    IntegerCase{"1e3", std::nullopt}, IntegerCase{"$1F", std::nullopt},
                    IntegerCase{"1 2", std::nullopt}, IntegerCase{"десять", std::nullopt},
                    IntegerCase{"١٢", std::nullopt}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return test_support::TextRowName(info.param.text); });

// --------------------------------------------------------------- catalogue

class TestFolder : public testing::Test {
 protected:
  // Every test writes into this temporary folder, so a folder that could not be made fails the
  // test before it starts.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // One test sets a Russian default locale, and the catalogue orders by the locale. Resetting to C
  // here keeps that order from leaking into later tests.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Writes the packet in XML unless the binary form is asked for, so tests can mix both forms in
  // one folder.
  void Put(const QString& name, const DataPacket& packet, PacketForm form = PacketForm::Xml) {
    WriteFile(Path(name), WriteDataPacket(packet, form));
  }
  QStringList Titles(const CatalogueLoad& load) const {
    QStringList titles;
    for (const CatalogueEntry& e : load.catalogue.entries) titles.append(e.title);
    return titles;
  }
  // Only the file names, without the folder, so expectations need not know the temporary path.
  QStringList Files(const CatalogueLoad& load) const {
    QStringList files;
    for (const CatalogueEntry& e : load.catalogue.entries) files.append(QFileInfo(e.file).fileName());
    return files;
  }

  QTemporaryDir dir_;
};

TEST_F(TestFolder, EmptyFolderGivesAnEmptyListAndNoMessage) {
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  EXPECT_TRUE(load.catalogue.entries.empty());
  EXPECT_TRUE(load.error.isEmpty());
}

TEST_F(TestFolder, MissingFolderGivesAnEmptyListAndAMessageNamingIt) {
  // The test folder name is looked up inside the temporary folder, where it was never made. The
  // message must name it.
  const CatalogueLoad load = LoadCatalogue(Path(kTestFolderName));
  EXPECT_TRUE(load.catalogue.entries.empty());
  EXPECT_TRUE(load.error.contains(kTestFolderName)) << load.error.toStdString();
}

TEST_F(TestFolder, ListsByFileNameIgnoringCaseNotByTitle) {
  Put("b.xml", MakeTest("Альфа"));
  Put("A.xml", MakeTest("Яблоко"));
  Put("c.cds", MakeTest("Бета"), PacketForm::Binary);
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  // "A.xml" comes before "b.xml" although lower case sorts after upper in code points. The titles
  // "Яблоко", "Альфа", "Бета" show that order follows file names, not titles.
  EXPECT_EQ(Titles(load), QStringList({"Яблоко", "Альфа", "Бета"}));
  EXPECT_EQ(load.catalogue.entries[0].file, Path("A.xml"));
}

TEST_F(TestFolder, ListsRussianNamesInTheAlphabeticalOrderOfTheLocale) {
  // With plain code points the names sort Е, Ж, а, ё (titles 2, 4, 1, 3). Case ignored, they sort
  // а, е, ж, ё (1, 2, 4, 3). Only the Russian locale puts ё between е and ж, giving 1, 2, 3, 4.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  Put("ё тест.xml", MakeTest("3"));
  Put("Ж тест.xml", MakeTest("4"));
  Put("а тест.xml", MakeTest("1"));
  Put("Е тест.xml", MakeTest("2"));
  EXPECT_EQ(Titles(LoadCatalogue(dir_.path())), QStringList({"1", "2", "3", "4"}));
}

// Names unpacked from a Windows archive are Windows-1251 bytes, not UTF-8:
// listed, opened and named as a person reads them, and checked alike.
TEST_F(TestFolder, ReadsFilesWhoseNamesAreWindows1251AndNamesThemReadably) {
  const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
  // Writes through POSIX open so the name on disk is exactly the Windows-1251 bytes, not a name Qt
  // would encode. O_EXCL fails rather than overwrite.
  const auto put = [&](const char* name, const QByteArray& bytes) {
    const QByteArray native = folder + platform::EncodeWindows1251(QString::fromUtf8(name));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
  };
  // The first file is a sound packet under a Windows-1251 name, the second has such a name but is
  // not a packet, and the third is written by Qt under a UTF-8 name.
  put("Тест 1.xml", WriteDataPacket(MakeTest("Первый"), PacketForm::Xml));
  put("Тест 2.xml", "не пакет");
  Put("Тест 3.xml", MakeTest("Третий"));

  const CatalogueLoad load = LoadCatalogue(dir_.path());
  // The Windows-1251 names sort among the UTF-8 one as their readable text. The refused second
  // file is left out, and the message names it in readable Cyrillic.
  EXPECT_EQ(Titles(load), QStringList({"Первый", "Третий"}));
  EXPECT_TRUE(load.error.contains(QStringLiteral("Файл «Тест 2.xml»: это не пакет данных")))
      << load.error.toStdString();
  ASSERT_EQ(load.catalogue.entries.size(), 2u);
  // The stored path keeps the raw bytes, yet the name shown to a person reads as Cyrillic, and
  // opening that same path reads the file.
  EXPECT_EQ(detail::ShownFileName(load.catalogue.entries[0].file), QStringLiteral("Тест 1.xml"));
  const platform::Outcome<OpenTest> open = OpenTestFile(load.catalogue.entries[0]);
  ASSERT_TRUE(open.ok()) << open.error().toStdString();
  EXPECT_EQ(open->Record(0).question, MakeTest("Первый").records[0][0]);

  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // The checker sees the same three files and gives 1 because one of them has a remark.
  EXPECT_EQ(RunTestbaseTool({"check", dir_.path()}, outStream, errStream), 1);
  EXPECT_TRUE(out.contains(QStringLiteral("Файл «Тест 2.xml»: это не пакет данных"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Проверено файлов: 3, с замечаниями: 1."))) << out.toStdString();
}

// Each name the system gives comes back to its bytes.
TEST(NativePath, EveryNameComesBackToItsBytes) {
  // The names mix UTF-8, Windows-1251 bytes and byte runs that are not valid UTF-8, such as an
  // encoded surrogate, an overlong form and a stray trailing byte. Each must come back byte for
  // byte after passing through a QString path under a Cyrillic folder.
  for (const QByteArray& name :
       {QByteArray("plain.xml"), QByteArray("Тест.xml"), QByteArray("\xD2\xE5\xF1\xF2.xml"), QByteArray("\x98\xFF\x80"),
        QByteArray("\xED\xA0\x80 surrogate"), QByteArray("\xC0\xAF overlong"), QByteArray("Тест \xD2")}) {
    const QString path = QStringLiteral("/папка/") + detail::PathFromNative(name);
    // The hex of the name is printed, since such bytes do not print as text.
    EXPECT_EQ(detail::NativeFromPath(path), "/папка/" + name) << name.toHex().constData();
  }
  // A Windows-1251 name and a UTF-8 name of the same letters show alike.
  EXPECT_EQ(detail::ShownFileName(QStringLiteral("/a/") + detail::PathFromNative("\xD2\xE5\xF1\xF2.xml")),
            QStringLiteral("Тест.xml"));
  EXPECT_EQ(detail::ShownFileName(QStringLiteral("/a/Тест.xml")), QStringLiteral("Тест.xml"));
}

// ".2.xml" is hidden and "3/4.xml" sits in a sub-folder, so only the first test is listed.
TEST_F(TestFolder, LeavesOutHiddenFilesAndSubFolders) {
  Put("1.xml", MakeTest("Видимый"));
  Put(".2.xml", MakeTest("Скрытый"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("3"));
  Put("3/4.xml", MakeTest("Вложенный"));
  EXPECT_EQ(Titles(LoadCatalogue(dir_.path())), QStringList({"Видимый"}));
}

// The second file is cut-off XML, the third has four fields where seven are needed, and "5.txt" is
// empty. The sound first and fourth files are still listed, and only the refused files appear in
// the message.
TEST_F(TestFolder, UnreadableFilesDoNotHideTheFilesAfterThemAndAreNamedInOneMessage) {
  Put("1.xml", MakeTest("Первый"));
  WriteFile(Path("2.xml"), "<DATAPACKET><METADATA>");
  DataPacket narrow;
  narrow.fieldNames = {"A", "B", "C", "D"};
  narrow.records = {Record({"1", "2", "3", "4"})};
  Put("3.xml", narrow);
  Put("4.cds", MakeTest("Четвёртый"), PacketForm::Binary);
  WriteFile(Path("5.txt"), "");
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  EXPECT_EQ(Titles(load), QStringList({"Первый", "Четвёртый"}));
  EXPECT_TRUE(load.error.contains("«2.xml»")) << load.error.toStdString();
  EXPECT_TRUE(load.error.contains("«3.xml»: тест нельзя начать: полей в таблице: 4")) << load.error.toStdString();
  EXPECT_TRUE(load.error.contains("«5.txt»: файл пуст")) << load.error.toStdString();
  EXPECT_FALSE(load.error.contains("1.xml"));
}

// Both tests share a title, so they are told apart by file name and by position in the list.
TEST_F(TestFolder, KeepsTestsWithTheSameTitleApartByPosition) {
  Put("1.xml", MakeTest("Тема"));
  Put("2.xml", MakeTest("Тема"));
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  EXPECT_EQ(Files(load), QStringList({"1.xml", "2.xml"}));
}

TEST_F(TestFolder, TakesTheTitleFromTheFirstRecordOnly) {
  // Two records, the second given another title field; only the first record's title may be shown.
  DataPacket test = MakeTest("Первая запись", 2);
  test.records[1][4] = QStringLiteral("Вторая запись");
  Put("1.xml", test);
  EXPECT_EQ(Titles(LoadCatalogue(dir_.path())), QStringList({"Первая запись"}));
}

// Files that are not regular are never opened in a way that waits or reads
// without end: a pipe with no writer, a device that never ends.
class SpecialFiles : public TestFolder {
 protected:
  // Builds a FIFO with no writer, a link to it, a link to /dev/zero, a link to nothing, two sound
  // tests and a link to the second test. Opening the pipe or reading the device without care would
  // hang or never end.
  void SetUp() override {
    TestFolder::SetUp();
    // mkfifo gives 0 on success; anything else leaves no pipe to test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("pipe"), Path("3 link.xml")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("4 zero.xml")));
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("5 broken.xml")));
    Put("1.xml", MakeTest("Первый"));
    Put("6.xml", MakeTest("Шестой"));
    ASSERT_TRUE(QFile::link(Path("6.xml"), Path("7 link.xml")));
  }
};

TEST_F(SpecialFiles, AreLeftOutOfTheListLikeOtherSystemFilesAndLinksToTestsAreFollowed) {
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  // The pipe, the link to it, the device link and the broken link are left out without any
  // message. The link to "6.xml" is followed and listed as its own entry.
  EXPECT_EQ(Files(load), QStringList({"1.xml", "6.xml", "7 link.xml"}));
  EXPECT_TRUE(load.error.isEmpty()) << load.error.toStdString();
  // ListTestFiles keeps the same three files the catalogue lists.
  EXPECT_EQ(ListTestFiles(dir_.path()).size(), 3);
}

struct FileCase {
  const char* name;
  const char* expected;
};

// Reuses the special files of SpecialFiles and adds one row per kind of file that cannot be read.
class UnreadableFile : public SpecialFiles, public testing::WithParamInterface<FileCase> {};

TEST_P(UnreadableFile, IsRefusedAtOnceWithARussianMessage) {
  // The same path goes to both OpenTestFile and ReadDataPacketFile, and each must refuse with the
  // same Russian reason. The title "Т" is only a label.
  for (const QString& path : {Path(QString::fromUtf8(GetParam().name))}) {
    const platform::Outcome<OpenTest> open = OpenTestFile({path, "Т"});
    EXPECT_FALSE(open.ok());
    EXPECT_TRUE(open.error().contains(QString::fromUtf8(GetParam().expected))) << open.error().toStdString();
    const platform::Outcome<DataPacket> read = ReadDataPacketFile(path);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error().contains(QString::fromUtf8(GetParam().expected))) << read.error().toStdString();
  }
}

// "." is the temporary folder itself, and "missing.xml" is never made. Rows are named by index
// because the file names hold blanks and Cyrillic.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFile,
                         testing::Values(FileCase{"pipe", "pipe»: это не обычный файл"},
                                         FileCase{"3 link.xml", "3 link.xml»: это не обычный файл"},
                                         FileCase{"4 zero.xml", "это не обычный файл (канал, устройство или сокет)"},
                                         FileCase{"5 broken.xml", "ссылка ведёт к файлу, которого нет"},
                                         FileCase{"missing.xml", "missing.xml»: файл не найден."},
                                         FileCase{".", "это папка, а не файл теста."}),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::to_string(info.index); });

// A file the system reports as empty may still hold more: reading stops
// past the cap all the same.
TEST(ReadRegularFile, StopsAtTheCapWhateverSizeIsReported) {
  // On Linux, /proc/self/maps reports size 0 yet holds text. A cap of 16 bytes must refuse it as
  // too large, while a 1 MiB cap reads it whole and finds more than 16 bytes.
  const QString path = QStringLiteral("/proc/self/maps");
  ASSERT_EQ(QFileInfo(path).size(), 0);
  const platform::Outcome<QByteArray> capped = detail::ReadRegularFile(path, QStringLiteral("maps"), 16);
  EXPECT_FALSE(capped.ok());
  EXPECT_TRUE(capped.error().contains(QStringLiteral("файл слишком велик для теста"))) << capped.error().toStdString();
  const platform::Outcome<QByteArray> whole = detail::ReadRegularFile(path, QStringLiteral("maps"), 1 << 20);
  ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
  EXPECT_GT(whole->size(), 16);
}

TEST(ReadRegularFile, SaysInRussianThatReadingIsNotAllowed) {
  // root reads a file whatever its permission bits, so the refusal cannot be shown.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  QTemporaryDir dir;
  const QString path = dir.filePath("t.xml");
  WriteFile(path, "<DATAPACKET/>");
  // Only the owner's write bit is left, so reading is refused.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(path, QStringLiteral("t.xml"));
  EXPECT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), QStringLiteral("Файл «t.xml»: нет прав на чтение файла."));
}

TEST_F(TestFolder, RemovingATestMovesTheLaterOnesUpAndEachStillOpensItsOwnFile) {
  for (const char* name : {"1", "2", "3"}) Put(QString::fromUtf8(name) + ".xml", MakeTest(QString::fromUtf8(name)));
  CatalogueLoad load = LoadCatalogue(dir_.path());
  // Removing position 1 drops "2" and moves "3" up. Positions 5 and -1 lie outside the list, and
  // the test expects them to leave it unchanged.
  load.catalogue.RemoveTest(1);
  load.catalogue.RemoveTest(5);
  load.catalogue.RemoveTest(-1);
  EXPECT_EQ(Titles(load), QStringList({"1", "3"}));
  EXPECT_EQ(Files(load), QStringList({"1.xml", "3.xml"}));
}

// ------------------------------------------------------------ opening a test

TEST_F(TestFolder, OpeningReadsTheSettingsFromTheFirstRecordOnly) {
  // Four records, with pass mark "3", time limit "12" and question count " 2". The leading blank
  // is parsed away for QuestionCount, yet kept in questionCountText. Record 2 gets a non-number in
  // field 3 and "99" in field 6, and these must not matter because settings come from record 0.
  // Record 1 loses its answers.
  DataPacket test = MakeTest("Тема", 4, "3", "12", " 2");
  test.records[2][3] = QStringLiteral("x");
  test.records[2][6] = QStringLiteral("99");
  test.records[1][1] = std::nullopt;
  Put("1.xml", test);
  const platform::Outcome<OpenTest> open = OpenTestFile({Path("1.xml"), "Тема"});
  ASSERT_TRUE(open.ok()) << open.error().toStdString();
  EXPECT_EQ(open->settings().PassMark, 3);
  EXPECT_EQ(open->settings().TimeLimit, 12);
  EXPECT_EQ(open->settings().QuestionCount, 2);
  EXPECT_EQ(open->settings().RecordCount, 4);
  EXPECT_EQ(open->questionCountText(), QStringLiteral(" 2"));
  EXPECT_EQ(open->Record(0).question, QStringLiteral("Вопрос 1"));
  EXPECT_EQ(open->Record(3).answers, QStringLiteral("4 - Правильный"));
  EXPECT_EQ(open->Record(2).kind, kTypedKindText);
  // A null answers field reads as an empty string.
  EXPECT_EQ(open->Record(1).answers, QString());
  // Index 4 is past the four records, and the test expects an empty record there.
  EXPECT_EQ(open->Record(4).question, QString());
}

TEST_F(TestFolder, OpeningRereadsTheFile) {
  Put("1.cds", MakeTest("Тема", 2), PacketForm::Binary);
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  // The file is rewritten with five records after the catalogue listed it with two. Opening must
  // read the file again, not reuse what listing saw.
  Put("1.cds", MakeTest("Тема", 5), PacketForm::Binary);
  const platform::Outcome<OpenTest> open = OpenTestFile(load.catalogue.entries.at(0));
  ASSERT_TRUE(open.ok()) << open.error().toStdString();
  EXPECT_EQ(open->settings().RecordCount, 5);
}

using test_support::RefusalCase;
using test_support::RefusalCases;

class RefusedTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedTest, IsRefusedWithAMessageNamingTheTestAndTheReason) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("t.xml"), WriteDataPacket(GetParam().test, PacketForm::Xml));
  // The message must begin with the title from the entry handed in, "Фильтры", whatever the file
  // holds.
  const platform::Outcome<OpenTest> open = OpenTestFile({dir.filePath("t.xml"), "Фильтры"});
  EXPECT_FALSE(open.ok());
  EXPECT_TRUE(open.error().startsWith(QStringLiteral("Тест «Фильтры» нельзя начать: "))) << open.error().toStdString();
  EXPECT_TRUE(open.error().contains(QString::fromUtf8(GetParam().reason))) << open.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The same tests are found when the list is built: named with the reason
// in the one start-up message, and not listed.
class UnrunnableTest : public TestFolder, public testing::WithParamInterface<RefusalCase> {};

TEST_P(UnrunnableTest, IsNotListedAndIsNamedWithItsReason) {
  Put("1.xml", MakeTest("Первый"));
  // The bad test sits between two sound ones of both forms, so a refusal must not hide the file
  // after it.
  Put("2 плохой.xml", GetParam().test);
  Put("3.cds", MakeTest("Третий"), PacketForm::Binary);
  const CatalogueLoad load = LoadCatalogue(dir_.path());
  EXPECT_EQ(Titles(load), QStringList({"Первый", "Третий"}));
  // The start-up message opens with its heading and then the file with its reason.
  EXPECT_TRUE(load.error.startsWith(QStringLiteral("Этот файл не попал в список тестов:\nФайл «2 плохой.xml»: тест")))
      << load.error.toStdString();
  EXPECT_TRUE(load.error.contains(QStringLiteral("нельзя начать: "))) << load.error.toStdString();
  EXPECT_TRUE(load.error.contains(QString::fromUtf8(GetParam().reason))) << load.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, UnrunnableTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The checker blocks the same tests for the same reason: its one blocking
// remark is the reason the program gives, and build refuses them.
class BlockedTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(BlockedTest, TheCheckerBlocksItForTheReasonTheProgramGives) {
  // The reason from RunSettingsOf is the one the program gives when it refuses to run.
  const platform::Outcome<RunSettings> run = RunSettingsOf(GetParam().test);
  ASSERT_FALSE(run.ok());
  EXPECT_TRUE(run.error().contains(QString::fromUtf8(GetParam().reason))) << run.error().toStdString();
  QStringList blocking;
  for (const PacketRemark& remark : PacketRemarks(GetParam().test)) {
    if (remark.blocking) blocking.append(remark.text);
  }
  // The checker gives exactly one blocking remark, built from that reason by BlockingRemark, and
  // UnusableReasons gives the same list.
  EXPECT_EQ(blocking, QStringList{BlockingRemark(run.error())});
  EXPECT_EQ(UnusableReasons(GetParam().test), blocking);
}

INSTANTIATE_TEST_SUITE_P(Faults, BlockedTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(BlockedTest, ASoundTestIsNotBlocked) {
  EXPECT_TRUE(RunSettingsOf(MakeTest("Т")).ok());
  EXPECT_EQ(UnusableReasons(MakeTest("Т")), QStringList());
}

// What the checker blocks is what the program refuses: a test it passes
// opens, one it blocks does not.
TEST(QuestionCountLimit, IsTheSameForTheProgramAndTheChecker) {
  QTemporaryDir dir;
  // Values just under, at and over kMaxRunQuestions, and the int maximum, over three records. A
  // count above three only draws the non-blocking remark that questions repeat, so only the limit
  // can block. 999 and 1000 open, while 1001 and 2147483647 are refused and blocked.
  for (const char* count : {"999", "1000", "1001", "2147483647"}) {
    const DataPacket test = MakeTest("Т", 3, "2", "0", count);
    WriteFile(dir.filePath("t.xml"), WriteDataPacket(test, PacketForm::Xml));
    const bool opens = OpenTestFile({dir.filePath("t.xml"), "Т"}).ok();
    const std::vector<PacketRemark> remarks = PacketRemarks(test);
    const bool blocked =
        std::any_of(remarks.begin(), remarks.end(), [](const PacketRemark& remark) { return remark.blocking; });
    EXPECT_EQ(opens, ParseDecimalInteger(QString::fromUtf8(count)) <= kMaxRunQuestions) << count;
    EXPECT_NE(opens, blocked) << count;
  }
}

TEST(OpenTestFile, UnreadableFileGivesTheReaderMessage) {
  // The folder itself does not exist; the message still names only the file, "5.xml", as not
  // found.
  const platform::Outcome<OpenTest> open = OpenTestFile({QStringLiteral("/nonexistent/5.xml"), "Т"});
  EXPECT_FALSE(open.ok());
  EXPECT_TRUE(open.error().contains(QStringLiteral("«5.xml»: файл не найден"))) << open.error().toStdString();
}

}  // namespace
}  // namespace quiz
