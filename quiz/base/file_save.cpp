// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiz {
namespace {

// A short name, so that any name the folder holds can be replaced: a name
// plus a suffix would pass the 255-byte limit. Hidden, so the test program
// never lists one a crash left behind.
QByteArray TemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name = ".kvarto-";
  for (int i = 0; i < 8; ++i) name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return name;
}

// The process would otherwise die of SIGXFSZ at a file-size limit instead of
// hearing EFBIG from write().
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
  });
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Why a system call failed, for a teacher: the system's own text is English.
QString ReasonOf(int error, const QString& folder, const QString& name) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("на диске нет места");
    case EFBIG:
      return QStringLiteral("превышен допустимый размер файла");
    case ENAMETOOLONG:
      return QStringLiteral("имя «%1» слишком длинное для этого диска").arg(name);
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на запись в папку «%1»").arg(Shown(folder));
    case EROFS:
      return QStringLiteral("папка «%1» на диске, доступном только для чтения").arg(Shown(folder));
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("нет папки «%1»").arg(Shown(folder));
    case EIO:
      return QStringLiteral("ошибка ввода-вывода на диске");
    case EISDIR:
      return QStringLiteral("«%1» — это папка, а не файл").arg(name);
    default:
      return QStringLiteral("ошибка записи (код %1)").arg(error);
  }
}

// Everything up to the rename: the temporary file is removed unless it took
// the old file's place.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }
  // Creates a new file of a short name in `folder`; errno on failure.
  bool Create(const QByteArray& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QByteArray path = folder + '/' + TemporaryName();
      fd_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = path;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  int fd() const { return fd_; }
  const QByteArray& path() const { return path_; }
  // Closes the file; errno on failure (a delayed write error shows here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  // The rename has made it the file itself.
  void Keep() { path_.clear(); }

 private:
  int fd_ = -1;
  QByteArray path_;
};

// Writes all of `bytes`: write() may write part and must be called again.
bool WriteAll(int fd, const QByteArray& bytes, const WriteCall& write) {
  const char* data = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t written = write ? write(fd, data, left) : ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      // No progress and no error: the disk takes nothing more.
      errno = ENOSPC;
      return false;
    }
    data += written;
    left -= size_t(written);
  }
  return true;
}

// Whether the file holds exactly `bytes`, read from the disk rather than
// from what the system still keeps of the writes.
bool HoldsExactly(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  QByteArray back(bytes.size() + 1, Qt::Uninitialized);
  qsizetype have = 0;
  while (have < back.size()) {
    const ssize_t got = ::read(fd, back.data() + have, size_t(back.size() - have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += got;
  }
  ::close(fd);
  return have == bytes.size() && QByteArrayView(back).first(have) == QByteArrayView(bytes);
}

// The old file's owner where the process may give it (root may; a user may
// give the group only if a member), then its mode: a chown would clear the
// set-id bits of a mode set before it.
void TakeOwnerAndMode(int fd, const struct stat& old) {
  struct stat now = {};
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid) {
      [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// The rename reaches the disk only with the folder's entry.
void FlushFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

platform::Outcome<> SaveFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write) {
  using platform::Failure;
  IgnoreFileSizeSignal();
  QFileInfo info(path);
  // A link stays a link; the file it names is what is saved.
  if (info.isSymLink() && info.exists()) info = QFileInfo(info.canonicalFilePath());
  const QString name = info.fileName();
  const QString folder = info.absolutePath();
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folderBytes = QFile::encodeName(folder);

  struct stat folderStat = {};
  if (::stat(folderBytes.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    return Failure(QStringLiteral("нет папки «%1»").arg(Shown(folder)));
  struct stat old = {};
  const bool hadOld = ::stat(target.constData(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) return Failure(QStringLiteral("«%1» — это папка, а не файл").arg(Shown(path)));
  // A device or a pipe would be replaced by a file in its folder (/dev/null
  // by a test, for root).
  if (hadOld && !S_ISREG(old.st_mode))
    return Failure(QStringLiteral("«%1» — не обычный файл, а устройство или канал").arg(Shown(path)));
  const QString untouched = hadOld ? QStringLiteral("; прежний файл не тронут") : QString();
  if (hadOld && ::access(target.constData(), W_OK) != 0 && errno == EACCES)
    return Failure(QStringLiteral("файл «%1» только для чтения").arg(name) + untouched);
  const long longestName = ::pathconf(folderBytes.constData(), _PC_NAME_MAX);
  if (QFile::encodeName(name).size() > (longestName > 0 ? longestName : NAME_MAX))
    return Failure(QStringLiteral("имя «%1» длиннее %2 байт, а больше этот диск не вмещает")
                       .arg(name)
                       .arg(longestName > 0 ? longestName : NAME_MAX));

  const auto failed = [&](int error) { return Failure(ReasonOf(error, folder, name) + untouched); };
  TemporaryFile temporary;
  if (!temporary.Create(folderBytes)) return failed(errno);
  if (hadOld) TakeOwnerAndMode(temporary.fd(), old);
  if (!WriteAll(temporary.fd(), bytes, write)) return failed(errno);
  if (::fsync(temporary.fd()) != 0) return failed(errno);
  if (!temporary.Close()) return failed(errno);
  if (!HoldsExactly(temporary.path(), bytes))
    return Failure(QStringLiteral("записанный файл не совпал с тем, что записывалось (ошибка диска)") + untouched);
  if (::rename(temporary.path().constData(), target.constData()) != 0) return failed(errno);
  temporary.Keep();
  FlushFolder(folderBytes);
  return {};
}

}  // namespace quiz
