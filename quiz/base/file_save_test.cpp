// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/file_save.h"

#include "platform/text/test_printers.h"
#include "quiz/base/file_size_limit_for_tests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quiz {
namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to
// kOld instead of stopping the test here.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERTs inside a void helper return only from this helper, so a failed setup write shows as
// a failure and the test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// More than the 4 KB limits below, and not one repeated byte, so a cut or a
// shifted copy shows.
QByteArray NewBytes() {
  // Numbers 0 to 2999, each followed by a comma, come to 10×2 + 90×3 + 900×4 + 2000×5 = 13890
  // bytes, the size the OneByteShort case counts from.
  QByteArray bytes;
  for (int i = 0; i < 3000; ++i) bytes += QByteArray::number(i) + ',';
  return bytes;
}

// A folder holding one old file, which a failed save must leave alone.
class FileSave : public testing::Test {
 protected:
  void SetUp() override { WriteBytes(old_, kOld); }
  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QStringList Files() const {
    // Hidden makes a ".kvarto-" temporary name show up, and System makes a pipe show up, so a
    // leftover of either breaks the expected list.
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  // Checks both the old bytes and that t.xml is the only entry, so a temporary file that was not
  // removed also fails the test.
  void ExpectOldFileAlone() {
    EXPECT_EQ(ReadBytes(old_), kOld);
    EXPECT_EQ(Files(), QStringList{"t.xml"});
  }

  const QByteArray kOld = "<old test/>";
  // Must stay declared before old_: members are built in declaration order, and old_ is made from
  // dir_'s path.
  QTemporaryDir dir_;
  const QString old_ = Path("t.xml");
};

// ---- a limit on the file's size, as `prlimit --fsize` sets it ----

struct LimitCase {
  const char* name;
  rlim_t limit;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public FileSave, public testing::WithParamInterface<LimitCase> {};

TEST_P(FileSizeLimit, LeavesTheOldFileAndSaysTheLimitWasReached) {
  // The limit must be smaller than the new bytes, or the save would never reach it.
  ASSERT_LT(GetParam().limit, rlim_t(NewBytes().size()));
  // The save runs in a forked child under the limit, and the child's answer comes back as text
  // through a pipe.
  const std::optional<QString> said = RunUnderFileSizeLimit(GetParam().limit, [&] {
    const platform::Outcome<> saved = SaveFileAtomically(old_, NewBytes());
    return saved ? QStringLiteral("сохранено") : saved.error();
  });
  // No value means the child did not exit normally, which a SIGXFSZ that is not ignored would
  // cause.
  ASSERT_TRUE(said.has_value()) << "the save ended the process";
  EXPECT_EQ(*said, QStringLiteral("превышен допустимый размер файла; прежний файл не тронут"));
  ExpectOldFileAlone();
}

// A limit of 0 fails the first write, 4096 cuts the file after a partial write, and 13889 is one
// byte less than the 13890 that NewBytes makes.
INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimit,
                         testing::Values(LimitCase{"NothingMayBeWritten", 0}, LimitCase{"CutAtFourKilobytes", 4096},
                                         LimitCase{"OneByteShort", 13889}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(FileSave, WithinTheLimitSavesWhole) {
  const QByteArray bytes = NewBytes();
  // A limit equal to the size lets the file reach exactly that many bytes, so the save must
  // succeed.
  const std::optional<QString> said = RunUnderFileSizeLimit(rlim_t(bytes.size()), [&] {
    const platform::Outcome<> saved = SaveFileAtomically(old_, bytes);
    return saved ? QStringLiteral("сохранено") : saved.error();
  });
  EXPECT_EQ(said, QStringLiteral("сохранено"));
  EXPECT_EQ(ReadBytes(old_), bytes);
  EXPECT_EQ(Files(), QStringList{"t.xml"});
}

// ---- a disk that takes part of the bytes and then no more ----

struct DiskCase {
  const char* name;
  // How much each call of write() takes before the disk fails; -1 after.
  std::vector<ssize_t> takes;
  int error;
  const char* reason;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class FailingDisk : public FileSave, public testing::WithParamInterface<DiskCase> {};

TEST_P(FailingDisk, LeavesTheOldFileAndGivesTheRealReason) {
  size_t call = 0;
  const DiskCase& c = GetParam();
  // Entry `call` of c.takes says how many bytes this call really writes. Once the list runs out,
  // each call fails with c.error. An entry of 0 returns 0 without writing, which WriteAll reports
  // as ENOSPC. That is why TakesNothingWithoutAnError expects "no space" while its error is 0.
  const WriteCall write = [&](int fd, const char* data, size_t size) -> ssize_t {
    if (call >= c.takes.size()) {
      errno = c.error;
      return -1;
    }
    // Never more than was asked for, so a take larger than the remaining bytes writes only those
    // bytes.
    const ssize_t take = std::min<ssize_t>(c.takes[call++], ssize_t(size));
    return take == 0 ? 0 : ::write(fd, data, size_t(take));
  };
  const platform::Outcome<> saved = SaveFileAtomically(old_, NewBytes(), write);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), QString::fromUtf8(c.reason) + QStringLiteral("; прежний файл не тронут"));
  ExpectOldFileAlone();
}

// Each case is a list of partial takes followed by one error. The expected text is the reason
// ReasonOf gives for that error.
INSTANTIATE_TEST_SUITE_P(
    Disks, FailingDisk,
    testing::Values(DiskCase{"FullFromTheStart", {}, ENOSPC, "на диске нет места"},
                    DiskCase{"FullAfterAPartialWrite", {4096}, ENOSPC, "на диске нет места"},
                    DiskCase{"QuotaAfterShortWrites", {1, 10, 100}, EDQUOT, "на диске нет места"},
                    DiskCase{"TakesNothingWithoutAnError", {100, 0}, 0, "на диске нет места"},
                    DiskCase{"SizeLimitAfterAPartialWrite", {4096}, EFBIG, "превышен допустимый размер файла"},
                    DiskCase{"FailingDevice", {7}, EIO, "ошибка ввода-вывода на диске"}),
    [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

TEST_F(FileSave, ShortWritesAreContinuedUntilAllIsWritten) {
  // Ignores the size it is asked for and writes one byte, so the save has to call it 13890 times.
  const WriteCall byteByByte = [](int fd, const char* data, size_t) { return ::write(fd, data, 1); };
  const QByteArray bytes = NewBytes();
  ASSERT_TRUE(SaveFileAtomically(old_, bytes, byteByByte).ok());
  EXPECT_EQ(ReadBytes(old_), bytes);
  EXPECT_EQ(Files(), QStringList{"t.xml"});
}

// ---- names ----

TEST_F(FileSave, ANameOfUpTo255BytesIsWrittenAndOverwritten) {
  // For 249 the name is 122 'ж' (244 bytes), one 'n' and ".xml". For 250 it is 123 'ж' and no 'n'.
  // For 255 it is 125 'ж', one 'n' and ".xml".
  for (const int length : {249, 250, 255}) {
    // Two-byte letters and an odd tail: the limit counts bytes.
    QString name = QString(length / 2 - 2, QChar(u'ж')) + QString(length - 2 * (length / 2 - 2) - 4, 'n') + ".xml";
    ASSERT_EQ(QFile::encodeName(name).size(), length);
    const QString path = Path(name);
    // The first save creates the file and the second renames over it. The temporary name is short,
    // so it fits beside a 255-byte name.
    ASSERT_TRUE(SaveFileAtomically(path, "first").ok());
    const platform::Outcome<> again = SaveFileAtomically(path, "second");
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(ReadBytes(path), "second");
    // Removed so that ExpectOldFileAlone finds only t.xml.
    ASSERT_TRUE(QFile::remove(path));
  }
  ExpectOldFileAlone();
}

TEST_F(FileSave, ANameTooLongForTheDiskSaysSo) {
  // 252 + 4 = 256 bytes, one more than the 255 in the expected message. The save refuses it before
  // any temporary file is made.
  const QString name = QString(252, 'n') + ".xml";
  const platform::Outcome<> saved = SaveFileAtomically(Path(name), "x");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), QStringLiteral("имя «%1» длиннее 255 байт, а больше этот диск не вмещает").arg(name));
  ExpectOldFileAlone();
}

TEST_F(FileSave, WhereNothingCanBeWrittenSaysWhy) {
  // The parent folder "нет" does not exist, so the folder check fails first.
  const platform::Outcome<> noFolder = SaveFileAtomically(Path("нет/t.xml"), "x");
  ASSERT_FALSE(noFolder.ok());
  EXPECT_EQ(noFolder.error(), QStringLiteral("нет папки «%1»").arg(Path("нет")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("папка"));
  const platform::Outcome<> onFolder = SaveFileAtomically(Path("папка"), "x");
  ASSERT_FALSE(onFolder.ok());
  EXPECT_EQ(onFolder.error(), QStringLiteral("«%1» — это папка, а не файл").arg(Path("папка")));
  // The folder must still be a folder, not replaced by a file.
  EXPECT_TRUE(QFileInfo(Path("папка")).isDir());
  // The folder now holds more entries, so ExpectOldFileAlone is not used after this. A pipe must
  // be refused and left in place.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("канал")).constData(), 0600), 0);
  const platform::Outcome<> onPipe = SaveFileAtomically(Path("канал"), "x");
  ASSERT_FALSE(onPipe.ok());
  EXPECT_EQ(onPipe.error(), QStringLiteral("«%1» — не обычный файл, а устройство или канал").arg(Path("канал")));
  EXPECT_FALSE(QFileInfo(Path("канал")).isFile());
}

// ---- what the old file was ----

TEST_F(FileSave, KeepsTheOldFilesMode) {
  ASSERT_EQ(::chmod(QFile::encodeName(old_).constData(), 0640), 0);
  ASSERT_TRUE(SaveFileAtomically(old_, "new").ok());
  struct stat now = {};
  ASSERT_EQ(::stat(QFile::encodeName(old_).constData(), &now), 0);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(old_), "new");
}

TEST_F(FileSave, KeepsTheOldFilesOwnerWhereTheProcessMay) {
  // Only root may hand a file to another user; for others the test is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const QByteArray path = QFile::encodeName(old_);
  ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
  ASSERT_TRUE(SaveFileAtomically(old_, "new").ok());
  struct stat now = {};
  ASSERT_EQ(::stat(path.constData(), &now), 0);
  EXPECT_EQ(now.st_uid, 65534u);
  EXPECT_EQ(now.st_gid, 65534u);
}

TEST_F(FileSave, ThroughALinkReplacesTheFileItNames) {
  // After the save the link must still be a link, and the file it names must hold the new bytes.
  ASSERT_TRUE(QFile::link(old_, Path("link.xml")));
  ASSERT_TRUE(SaveFileAtomically(Path("link.xml"), "new").ok());
  EXPECT_TRUE(QFileInfo(Path("link.xml")).isSymLink());
  EXPECT_EQ(ReadBytes(old_), "new");
}

}  // namespace
}  // namespace quiz
