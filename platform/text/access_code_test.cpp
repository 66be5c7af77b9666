// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/access_code.h"

#include "platform/text/test_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Hashes written by an independent SHA-256 (Python's hashlib) over the same
// rounds: salt + code, then digest + salt + code again and again. Hashes an
// institution keeps in its file stay valid only while these agree.
struct KnownHash {
  const char* name;
  const char* code;
  const char* stored;
};

// Parameterised over the table below; each row gives a test name, a code and its stored hash.
class KnownHashes : public testing::TestWithParam<KnownHash> {};

// Checks both directions. The stored text parses, prints back identically and matches only its
// code. Make, given the same salt and rounds, rebuilds the same text.
TEST_P(KnownHashes, AreMadeAndMatchedAlike) {
  const KnownHash& known = GetParam();
  const QString stored = QString::fromLatin1(known.stored);
  const std::optional<CodeHash> parsed = CodeHash::Parse(stored);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->ToString(), stored);
  EXPECT_TRUE(parsed->Matches(QString::fromUtf8(known.code)));
  // A code with one extra space must fail: the code is hashed exactly as typed, without trimming.
  EXPECT_FALSE(parsed->Matches(QString::fromUtf8(known.code) + u' '));

  const QStringList parts = stored.split(u'$');
  // parts[0] is "sha256-i<rounds>", and mid(8) drops the eight-character prefix: "sha256-i2000"
  // gives 2000.
  const int rounds = parts[0].mid(8).toInt();
  // The salt is taken from the stored text's hex. Agreement here therefore means Digest and
  // ToString reproduce the table's bytes exactly.
  const CodeHash made = CodeHash::Make(QString::fromUtf8(known.code), QByteArray::fromHex(parts[1].toLatin1()), rounds);
  EXPECT_EQ(made.ToString(), stored);
}

// The rows cover one round, more rounds than kCodeHashRounds, a non-ASCII code hashed as UTF-8
// with a one-byte salt, and an empty code.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownHashes,
    testing::Values(KnownHash{"OneRound", "9163",
                              "sha256-i1$00112233445566778899aabbccddeeff$"
                              "d3ef0d139944e7f45f9f147237ff0c5694c038df74d661e7e27a8f898d912370"},
                    KnownHash{"TwoThousandRounds", "9163",
                              "sha256-i2000$00112233445566778899aabbccddeeff$"
                              "b2010ac016d6419f180d9c76e8d7d02d2a163cb4274cb8ca1b23b3e477c26de8"},
                    KnownHash{"CyrillicAsUtf8", "Код ёж",
                              "sha256-i3$ff$6495e4b7d23e8d935a38b3de4f3e91679c2705ee4a83a228a2cdccf4fd677926"},
                    KnownHash{"EmptyCode", "",
                              "sha256-i2$0102$d2a2c12b3317316f19ecb95a3c313e739f4d44b5f801d118c8fc2198b620fa9e"}),
    [](const testing::TestParamInfo<KnownHash>& info) { return std::string(info.param.name); });

// Two hashes of the same code differ because each gets its own random salt, yet both match that
// code. A code one character short does not match.
TEST(CodeHash, AFreshHashHasItsOwnSaltAndTheDefaultRounds) {
  const CodeHash first = CodeHash::Make(u"1847-53-905");
  const CodeHash second = CodeHash::Make(u"1847-53-905");
  EXPECT_NE(first.ToString(), second.ToString());
  // Only the prefix up to the first '$' is compared, since the salt and the digest are random.
  EXPECT_TRUE(first.ToString().startsWith(QStringLiteral("sha256-i%1$").arg(kCodeHashRounds)));
  EXPECT_TRUE(first.Matches(u"1847-53-905"));
  EXPECT_TRUE(second.Matches(u"1847-53-905"));
  EXPECT_FALSE(first.Matches(u"1847-53-90"));
}

// The same bytes as the lower-case OneRound row, so the hash matches the same code.
TEST(CodeHash, UpperCaseHexReadsAsLowerCase) {
  const std::optional<CodeHash> parsed = CodeHash::Parse(
      u"sha256-i1$00112233445566778899AABBCCDDEEFF$"
      u"D3EF0D139944E7F45F9F147237FF0C5694C038DF74D661E7E27A8F898D912370");
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->Matches(u"9163"));
}

struct BadHash {
  const char* name;
  const char* text;
};

class BadHashes : public testing::TestWithParam<BadHash> {};

// Each text must yield no hash at all.
TEST_P(BadHashes, AreRefused) { EXPECT_FALSE(CodeHash::Parse(QString::fromLatin1(GetParam().text))); }

// A well-formed 32-byte digest shared by the rows below, so each row fails only for the fault its
// name gives.
#define KVARTO_DIGEST "d3ef0d139944e7f45f9f147237ff0c5694c038df74d661e7e27a8f898d912370"
// The prefix, rounds, salt and digest are each malformed in turn. JustOverTheRoundLimit is one
// over kMaxCodeHashRounds, and LongSalt exceeds the 64-byte salt limit.
INSTANTIATE_TEST_SUITE_P(
    Table, BadHashes,
    testing::Values(
        BadHash{"Empty", ""}, BadHash{"PlainCode", "9163"}, BadHash{"OtherAlgorithm", "md5-i1$00$" KVARTO_DIGEST},
        BadHash{"NoRounds", "sha256-i$00$" KVARTO_DIGEST}, BadHash{"ZeroRounds", "sha256-i0$00$" KVARTO_DIGEST},
        BadHash{"LeadingZero", "sha256-i01$00$" KVARTO_DIGEST},
        BadHash{"NegativeRounds", "sha256-i-1$00$" KVARTO_DIGEST},
        // Every keystroke in a code field would take a second.
        BadHash{"TooManyRounds", "sha256-i2000000$00$" KVARTO_DIGEST},
        BadHash{"JustOverTheRoundLimit", "sha256-i10001$00$" KVARTO_DIGEST},
        BadHash{"EmptySalt", "sha256-i1$$" KVARTO_DIGEST}, BadHash{"OddSalt", "sha256-i1$001$" KVARTO_DIGEST},
        // QByteArray::fromHex would read this as salt "00".
        BadHash{"BlankInSalt", "sha256-i1$0 0 $" KVARTO_DIGEST},
        BadHash{"LongSalt",
                "sha256-i1$"
                "0000000000000000000000000000000000000000000000000000000000000000"
                "000000000000000000000000000000000000000000000000000000000000000000$" KVARTO_DIGEST},
        BadHash{"ShortDigest", "sha256-i1$00$d3ef0d13"}, BadHash{"LongDigest", "sha256-i1$00$" KVARTO_DIGEST "00"},
        BadHash{"ThirdDollar", "sha256-i1$00$" KVARTO_DIGEST "$"},
        BadHash{"TrailingBlank", "sha256-i1$00$" KVARTO_DIGEST " "}, BadHash{"MissingDigest", "sha256-i1$00"}),
    [](const testing::TestParamInfo<BadHash>& info) { return std::string(info.param.name); });
#undef KVARTO_DIGEST

// Hashes of "2718" and "31-41-59" to stand for an institution's own codes.
const QByteArray kReportHash = CodeHash::Make(u"2718", "salt", 10).ToString().toLatin1();
// Few rounds and fixed salts keep these hashes quick and identical on every run. They come from
// the code under test, so the tables using them check file handling, not the hash.
const QByteArray kFinishHash = CodeHash::Make(u"31-41-59", "pepper", 10).ToString().toLatin1();

// One row of the parse table: the input text, which keys must come out, and how many remarks.
struct CodesText {
  const char* name;
  QByteArray text;
  bool report;  // the file sets the report code
  bool finish;  // the file sets the finish code
  int remarks;
};

class CodesTexts : public testing::TestWithParam<CodesText> {};

// Every remark must be a line remark naming the file. Each key that comes out must carry the
// file's hash, shown by matching its code.
TEST_P(CodesTexts, SetWhatTheirGoodLinesSay) {
  const CodesText& row = GetParam();
  const CodesFile file = ParseCodesFile(row.text, QStringLiteral("codes.conf"));
  EXPECT_EQ(file.hashes.contains(QStringLiteral("report")), row.report);
  EXPECT_EQ(file.hashes.contains(QStringLiteral("finish")), row.finish);
  EXPECT_EQ(file.remarks.size(), row.remarks) << file.remarks.join(u'\n').toStdString();
  for (const QString& remark : file.remarks)
    EXPECT_TRUE(remark.startsWith(QStringLiteral("Файл кодов «codes.conf», строка ")));
  if (row.report) {
    EXPECT_TRUE(file.hashes.at(QStringLiteral("report")).Matches(u"2718"));
  }
  if (row.finish) {
    EXPECT_TRUE(file.hashes.at(QStringLiteral("finish")).Matches(u"31-41-59"));
  }
}

// CRLF endings, blanks and comments add no remarks. A bad hash drops only its own line. A line
// without '=', an unknown or differently cased key, and a repeated key each give one remark.
// BinaryGarbage contains an '=' whose key is neither of the two.
INSTANTIATE_TEST_SUITE_P(
    Table, CodesTexts,
    testing::Values(CodesText{"Empty", "", false, false, 0},
                    CodesText{"Both", "report = " + kReportHash + "\nfinish = " + kFinishHash + "\n", true, true, 0},
                    CodesText{"CommentsBlanksAndCrLf",
                              "# codes\r\n\r\n   report=" + kReportHash + "  \r\n\t# finish = x\r\n", true, false, 0},
                    CodesText{"OneBadLineLeavesTheOtherStanding", "report = 2718\nfinish = " + kFinishHash + "\n",
                              false, true, 1},
                    CodesText{"NoEqualsSign", "report " + kReportHash + "\n", false, false, 1},
                    CodesText{"UnknownKey", "exit = " + kFinishHash + "\n", false, false, 1},
                    CodesText{"KeyInOtherCase", "Report = " + kReportHash + "\n", false, false, 1},
                    CodesText{"SecondLineOfAKeyIsNotTaken",
                              "report = " + kReportHash + "\nreport = " + kFinishHash + "\n", true, false, 1},
                    CodesText{"BinaryGarbage", QByteArray("\xff\xfe\0report\0=\x01", 10), false, false, 1}),
    [](const testing::TestParamInfo<CodesText>& info) { return std::string(info.param.name); });

// The second line's hash would match "31-41-59"; matching "2718" shows the first line's hash
// stays.
TEST(CodesFileText, ASecondReportLineDoesNotReplaceTheFirst) {
  const CodesFile file =
      ParseCodesFile("report = " + kReportHash + "\nreport = " + kFinishHash + "\n", QStringLiteral("c"));
  EXPECT_TRUE(file.hashes.at(QStringLiteral("report")).Matches(u"2718"));
}

// The files an institution or a student might leave. Making a file that root
// owns, or one owned by someone else, takes root, which the tests run as.
class CodesFileOnDisk : public testing::Test {
 protected:
  // Skipped unless the test runs as root, since chown to other owners needs root. Each test gets a
  // fresh temporary folder.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath(QStringLiteral("codes.conf"));
  }

  // The defaults give the accepted case: owned by root with mode 0644. chown also sets the group
  // to 0.
  void Write(const QByteArray& text, mode_t mode = 0644, uid_t owner = 0) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    const QByteArray native = QFile::encodeName(path_);
    ASSERT_EQ(::chown(native.constData(), owner, 0), 0);
    ASSERT_EQ(::chmod(native.constData(), mode), 0);
  }

  CodesFile Read() { return ReadCodesFile(path_); }

  QTemporaryDir folder_;
  QString path_;
  // Valid lines for both keys, used where the outcome depends only on the file's owner and mode.
  const QByteArray both_ = "report = " + kReportHash + "\nfinish = " + kFinishHash + "\n";
};

TEST_F(CodesFileOnDisk, ARootOwnedFileOthersMayOnlyReadSetsTheCodes) {
  // None of these modes lets group or others write, so each is accepted whatever read bits others
  // have. std::oct prints a failing mode in octal.
  for (mode_t mode : {0644, 0640, 0600, 0444, 0400}) {
    Write(both_, mode);
    const CodesFile file = Read();
    EXPECT_EQ(file.hashes.size(), 2u) << std::oct << mode;
    EXPECT_TRUE(file.remarks.isEmpty()) << std::oct << mode;
  }
}

struct Refusal {
  const char* name;
  mode_t mode;
  uid_t owner;
  const char* reason;
};

// The on-disk fixture plus a parameter: each row writes both_ with its own mode and owner.
class RefusedCodesFiles : public CodesFileOnDisk, public testing::WithParamInterface<Refusal> {};

// Despite valid lines, no hash may come through, and the only remark is the whole-file one
// carrying the row's reason.
TEST_P(RefusedCodesFiles, SetNothingAndSayWhy) {
  Write(both_, GetParam().mode, GetParam().owner);
  const CodesFile file = Read();
  EXPECT_TRUE(file.hashes.empty());
  ASSERT_EQ(file.remarks.size(), 1);
  EXPECT_EQ(file.remarks[0], QStringLiteral("Файл кодов «%1» не принят: %2; действуют коды по умолчанию.")
                                 .arg(path_, QString::fromUtf8(GetParam().reason)));
}

// The owner rows fail the root check even when the mode is read-only. The mode rows, owned by
// root, fail on a group or other write bit.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCodesFiles,
    testing::Values(Refusal{"OwnedByAStudent", 0644, 1000, "его владелец не root"},
                    Refusal{"OwnedByNobodyReadOnly", 0444, 65534, "его владелец не root"},
                    Refusal{"GroupWritable", 0664, 0, "писать в него может не только root (нужны права 644)"},
                    Refusal{"WorldWritable", 0646, 0, "писать в него может не только root (нужны права 644)"},
                    Refusal{"WritableByAll", 0666, 0, "писать в него может не только root (нужны права 644)"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// SetUp only names the path and nothing is written, so open fails with ENOENT.
TEST_F(CodesFileOnDisk, AMissingFileSetsNothingWithoutARemark) {
  const CodesFile file = Read();
  EXPECT_TRUE(file.hashes.empty());
  EXPECT_TRUE(file.remarks.isEmpty());
}

TEST_F(CodesFileOnDisk, AMalformedLineIsLeftOutAndTheRestTaken) {
  Write("report = 9163\nfinish = " + kFinishHash + "\n");
  const CodesFile file = Read();
  EXPECT_FALSE(file.hashes.contains(QStringLiteral("report")));
  EXPECT_TRUE(file.hashes.contains(QStringLiteral("finish")));
  ASSERT_EQ(file.remarks.size(), 1);
  EXPECT_TRUE(file.remarks[0].startsWith(QStringLiteral("Файл кодов «%1», строка 1: ").arg(path_)));
}

TEST_F(CodesFileOnDisk, AnOversizedFileIsRefused) {
  // 70 KB of '#' pushes the file past the 64 KB limit, so even its valid lines are not taken.
  Write(both_ + QByteArray(70 * 1024, '#'));
  const CodesFile file = Read();
  EXPECT_TRUE(file.hashes.empty());
  EXPECT_EQ(file.remarks.size(), 1);
}

// A FIFO in the file's place would block an ordinary open until someone
// writes to it; the program would hang at its code field.
TEST_F(CodesFileOnDisk, AFifoOrAFolderIsRefusedAtOnce) {
  // Each Read call opens the FIFO anew, and none of them may block. A directory opens read-only
  // but fails the regular-file check.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0644), 0);
  EXPECT_TRUE(Read().hashes.empty());
  EXPECT_EQ(Read().remarks.size(), 1);
  ASSERT_TRUE(QFile::remove(path_));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("codes.conf")));
  EXPECT_TRUE(Read().hashes.empty());
  EXPECT_EQ(Read().remarks.size(), 1);
}

// A link a student makes to a root-owned file still reads that file, whose
// lines the student cannot choose; a link to the student's own is refused.
TEST_F(CodesFileOnDisk, ALinkIsJudgedByTheFileItLeadsTo) {
  // The real file has a non-root owner, and the read path is a link to it. open follows the link,
  // so fstat sees that owner and the file is refused.
  const QString own = folder_.filePath(QStringLiteral("own.conf"));
  Write(both_, 0644, 1000);
  ASSERT_TRUE(QFile::rename(path_, own));
  ASSERT_TRUE(QFile::link(own, path_));
  EXPECT_TRUE(Read().hashes.empty());
}

class TeacherCodes : public CodesFileOnDisk {
 protected:
  // The variable is set only when the fixture was not skipped. TearDown unsets it so later tests
  // see the default path.
  void SetUp() override {
    CodesFileOnDisk::SetUp();
    if (IsSkipped()) return;
    ::setenv(kCodesFileVariable, QFile::encodeName(path_).constData(), 1);
  }
  void TearDown() override { ::unsetenv(kCodesFileVariable); }

  // The built-in hash of "9163". Which of "9163" and the file's codes matches shows which code is
  // in force.
  const QString builtIn_ = CodeHash::Make(u"9163", "x", 5).ToString();
};

TEST_F(TeacherCodes, TheVariableNamesTheFileToRead) { EXPECT_EQ(CodesFilePath(), path_); }

// TeacherCode reads the file on each call, so the file written just before is in force without any
// reload step.
TEST_F(TeacherCodes, AValidFileReplacesTheBuiltInCode) {
  Write(both_);
  EXPECT_TRUE(TeacherCode(kReportCodeKey, builtIn_).Matches(u"2718"));
  EXPECT_FALSE(TeacherCode(kReportCodeKey, builtIn_).Matches(u"9163"));
  EXPECT_TRUE(TeacherCode(kFinishCodeKey, builtIn_).Matches(u"31-41-59"));
}

// The file is valid but sets no "report", so that key falls back to the built-in hash.
TEST_F(TeacherCodes, AFileWithoutTheKeyLeavesTheBuiltInCode) {
  Write("finish = " + kFinishHash + "\n");
  EXPECT_TRUE(TeacherCode(kReportCodeKey, builtIn_).Matches(u"9163"));
}

// Mode 0600 lets no one else write, but the non-root owner alone gets the file refused.
TEST_F(TeacherCodes, AStudentsOwnFileLeavesTheBuiltInCode) {
  Write(both_, 0600, 1000);
  EXPECT_TRUE(TeacherCode(kReportCodeKey, builtIn_).Matches(u"9163"));
  EXPECT_FALSE(TeacherCode(kReportCodeKey, builtIn_).Matches(u"2718"));
}

// The variable is unset before the checks, so a failing check cannot leave it set; CodesFilePath
// then gives the default path.
TEST(TeacherCode, WithoutAFileTheBuiltInCodeHolds) {
  ::setenv(kCodesFileVariable, "/nonexistent/kvarto/codes.conf", 1);
  const CodeHash code = TeacherCode(kReportCodeKey, CodeHash::Make(u"9163", "x", 5).ToString());
  ::unsetenv(kCodesFileVariable);
  EXPECT_TRUE(code.Matches(u"9163"));
  EXPECT_EQ(CodesFilePath(), QStringLiteral("/etc/kvarto/codes.conf"));
}

// "9163" is a plain code, not a stored hash, so Parse fails. The fallback's empty digest matches
// neither that code nor an empty one.
TEST(TeacherCode, ABuiltInHashThatDoesNotParseOpensNothing) {
  ::setenv(kCodesFileVariable, "/nonexistent/kvarto/codes.conf", 1);
  const CodeHash code = TeacherCode(kReportCodeKey, u"9163");
  ::unsetenv(kCodesFileVariable);
  EXPECT_FALSE(code.Matches(u"9163"));
  EXPECT_FALSE(code.Matches(u""));
}

}  // namespace
}  // namespace platform
