// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/access_code.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Constant-initialised: a hash made by another file's static initialiser sees it.
constexpr QLatin1String kHashPrefix("sha256-i", 8);
// Length of a SHA-256 result. Parse refuses any other digest length, and Matches compares exactly
// this many bytes, so a CodeHash with an empty digest (the fallback in TeacherCode) matches
// nothing.
constexpr qsizetype kDigestBytes = 32;
// Salt length of a fresh hash in Make. It is a multiple of sizeof(quint32), so 16 bytes fill
// exactly four 32-bit words.
constexpr qsizetype kSaltBytes = 16;
// Upper bound on a parsed salt: 64 bytes, or 128 hex digits. Parse refuses a longer salt even
// though Digest could hash it.
constexpr qsizetype kMaxSaltBytes = 64;
// Far more than a file of two hashes and some comments needs.
constexpr qsizetype kMaxCodesFileBytes = 64 * 1024;

// Accepts ASCII digits and both cases of a–f, so upper-case hex in a file gives the same bytes as
// the lower case ToString writes.
bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Only hex digits in pairs: QByteArray::fromHex would skip anything else
// and take a typo for a different salt.
std::optional<QByteArray> StrictHex(QStringView text) {
  // Empty or odd-length text is refused, so "001" cannot leave a digit without its pair.
  if (text.isEmpty() || text.size() % 2 != 0) return std::nullopt;
  for (QChar c : text)
    if (!IsHexDigit(c)) return std::nullopt;
  // Every character is a hex digit here, so toLatin1 loses nothing and fromHex reads each pair
  // into one byte: "0aff" gives two bytes.
  return QByteArray::fromHex(text.toLatin1());
}

// Reads the rounds field strictly: one to six decimal digits, no sign and no leading zero. So "0",
// "01" and "-1" all fail, each count has one spelling, and ToString gives back the text that was
// parsed.
std::optional<int> Rounds(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 6 || digits.front() == u'0') return std::nullopt;
  int rounds = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // With six digits at most, rounds stays at or below 999999 here, well within int, before the
    // limit check below.
    rounds = rounds * 10 + (c.unicode() - u'0');
  }
  // "10001" passes the digit checks but exceeds kMaxCodeHashRounds and is refused; 10000 is still
  // taken.
  if (rounds > kMaxCodeHashRounds) return std::nullopt;
  return rounds;
}

QString FileRemark(const QString& fileName, const QString& text) {
  return QStringLiteral("Файл кодов «%1» не принят: %2; действуют коды по умолчанию.").arg(fileName, text);
}

QString LineRemark(const QString& fileName, int line, const QString& text) {
  return QStringLiteral("Файл кодов «%1», строка %2: %3; строка пропущена.").arg(fileName).arg(line).arg(text);
}

}  // namespace

CodeHash::CodeHash(int rounds, QByteArray salt, QByteArray digest)
    : rounds_(rounds), salt_(std::move(salt)), digest_(std::move(digest)) {}

// Splits the text at its first two '$'. A third '$' or a trailing blank stays in the digest part
// and fails StrictHex.
std::optional<CodeHash> CodeHash::Parse(QStringView text) {
  if (!text.startsWith(kHashPrefix)) return std::nullopt;
  const QStringView rest = text.mid(kHashPrefix.size());
  const qsizetype first = rest.indexOf(u'$');
  if (first < 0) return std::nullopt;
  const qsizetype second = rest.indexOf(u'$', first + 1);
  if (second < 0) return std::nullopt;
  // All three parts are parsed first and refused together below. For example
  // "sha256-i1$00$d3ef0d13" gets through here, but its 4-byte digest fails the length check.
  const std::optional<int> rounds = Rounds(rest.first(first));
  std::optional<QByteArray> salt = StrictHex(rest.mid(first + 1, second - first - 1));
  std::optional<QByteArray> digest = StrictHex(rest.mid(second + 1));
  if (!rounds || !salt || !digest) return std::nullopt;
  if (salt->size() > kMaxSaltBytes || digest->size() != kDigestBytes) return std::nullopt;
  return CodeHash(*rounds, std::move(*salt), std::move(*digest));
}

CodeHash CodeHash::Make(QStringView code) {
  // Four 32-bit words from the system generator give the 16 salt bytes; the view below reads them
  // in memory order.
  std::array<quint32, kSaltBytes / sizeof(quint32)> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArrayView salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
  return Make(code, salt, kCodeHashRounds);
}

CodeHash CodeHash::Make(QStringView code, QByteArrayView salt, int rounds) {
  // Rounds outside 1..kMaxCodeHashRounds are the caller's error, checked only in debug builds;
  // Parse never yields them.
  Q_ASSERT(rounds >= 1 && rounds <= kMaxCodeHashRounds);
  return CodeHash(rounds, salt.toByteArray(), Digest(code, salt, rounds));
}

// The first round hashes the salt and then the UTF-8 code. Each later round hashes the previous
// digest, the salt and the code again. So rounds 1 is plain SHA-256(salt+code), and rounds 3 runs
// the hash three times in all.
QByteArray CodeHash::Digest(QStringView code, QByteArrayView salt, int rounds) {
  const QByteArray bytes = code.toUtf8();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(salt);
  hash.addData(bytes);
  QByteArray digest = hash.result();
  for (int round = 1; round < rounds; ++round) {
    hash.reset();
    hash.addData(digest);
    hash.addData(salt);
    hash.addData(bytes);
    digest = hash.result();
  }
  return digest;
}

// Writes the form Parse reads, with hex in lower case; a hash parsed from upper-case hex prints
// back in lower case.
QString CodeHash::ToString() const {
  return kHashPrefix + QString::number(rounds_) + u'$' + QString::fromLatin1(salt_.toHex()) + u'$' +
         QString::fromLatin1(digest_.toHex());
}

bool CodeHash::Matches(QStringView typed) const {
  // A digest of any other length matches nothing, and this check also keeps the loop below from
  // reading past its end.
  if (digest_.size() != kDigestBytes) return false;
  const QByteArray candidate = Digest(typed, salt_, rounds_);
  // The loop always runs over all 32 bytes. Any differing bit leaves difference non-zero.
  unsigned char difference = 0;
  for (qsizetype i = 0; i < kDigestBytes; ++i) difference |= static_cast<unsigned char>(candidate[i] ^ digest_[i]);
  return difference == 0;
}

// Decodes the text as UTF-8 and splits on '\n' only. The trimming below removes the '\r' of CRLF
// lines along with surrounding blanks.
CodesFile ParseCodesFile(QByteArrayView text, const QString& fileName) {
  CodesFile result;
  const QString whole = QString::fromUtf8(text);
  int lineNumber = 0;
  for (QStringView line : QStringView(whole).split(u'\n')) {
    ++lineNumber;
    line = line.trimmed();
    // Only a '#' at the start of the trimmed line marks a comment. A '#' after a hash becomes part
    // of the value and makes Parse fail.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
      result.remarks << LineRemark(fileName, lineNumber, QStringLiteral("нет знака «=»"));
      continue;
    }
    const QString key = line.first(equals).trimmed().toString();
    const QStringView value = line.mid(equals + 1).trimmed();
    // Keys compare case-sensitively, so "Report" is unknown. Only the first 40 characters of an
    // unknown key are quoted in the remark.
    if (key != QLatin1String(kReportCodeKey) && key != QLatin1String(kFinishCodeKey)) {
      result.remarks << LineRemark(
          fileName, lineNumber,
          QStringLiteral("ключ «%1» не известен (известны «%2» и «%3»)")
              .arg(key.left(40), QLatin1String(kReportCodeKey), QLatin1String(kFinishCodeKey)));
      continue;
    }
    // The first line for a key wins; a later one is reported and ignored rather than used in its
    // place.
    if (result.hashes.contains(key)) {
      result.remarks << LineRemark(fileName, lineNumber, QStringLiteral("код «%1» уже задан выше").arg(key));
      continue;
    }
    std::optional<CodeHash> hash = CodeHash::Parse(value);
    if (!hash) {
      result.remarks << LineRemark(
          fileName, lineNumber,
          QStringLiteral(
              "после «=» нужен хеш вида sha256-i<число>$<соль>$<хеш> (его пишет kvarto-testbase hash-code)"));
      continue;
    }
    // Reached only with a known key not yet set and a hash that parsed, so the map holds at most
    // the two keys.
    result.hashes.emplace(key, std::move(*hash));
  }
  return result;
}

// Every refusal below returns no hashes and exactly one remark; hashes and a file remark never
// come together.
CodesFile ReadCodesFile(const QString& path) {
  CodesFile refused;
  // Non-blocking, so that a FIFO put in the file's place cannot hold the
  // program; the checks below are made on what was opened, not on the name.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A missing file (ENOENT) is the usual case without an institution's file and gives neither a
  // remark nor hashes. Any other open error is reported.
  if (fd < 0) {
    if (errno != ENOENT) refused.remarks << FileRemark(path, qt_error_string(errno));
    return refused;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // fstat judges the descriptor actually opened. Because open follows symbolic links, a link is
  // judged by its target.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    refused.remarks << FileRemark(path, qt_error_string(errno));
    return refused;
  }
  // Turns away FIFOs, directories and devices; the non-blocking open let a FIFO be opened without
  // waiting for a writer.
  if (!S_ISREG(info.st_mode)) {
    refused.remarks << FileRemark(path, QStringLiteral("это не обычный файл"));
    return refused;
  }
  // Anyone else able to write the file could set the codes themselves.
  if (info.st_uid != 0) {
    refused.remarks << FileRemark(path, QStringLiteral("его владелец не root"));
    return refused;
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    refused.remarks << FileRemark(path, QStringLiteral("писать в него может не только root (нужны права 644)"));
    return refused;
  }
  // Early refusal by the reported size. The read below checks the size again, since the file can
  // grow between fstat and read.
  if (info.st_size > kMaxCodesFileBytes) {
    refused.remarks << FileRemark(path, QStringLiteral("он больше %1 КБ").arg(kMaxCodesFileBytes / 1024));
    return refused;
  }
  // One byte beyond the limit, so a file that grew past it is seen as too long instead of being
  // read cut short.
  QByteArray bytes(kMaxCodesFileBytes + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    // A read interrupted by a signal is retried; a read of 0 means end of file.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      refused.remarks << FileRemark(path, qt_error_string(errno));
      return refused;
    }
    if (got == 0) break;
    filled += got;
  }
  // filled can exceed the limit only by filling the extra byte, that is, when the file is larger
  // than 64 KB.
  if (filled > kMaxCodesFileBytes) {
    refused.remarks << FileRemark(path, QStringLiteral("он больше %1 КБ").arg(kMaxCodesFileBytes / 1024));
    return refused;
  }
  bytes.truncate(filled);
  return ParseCodesFile(bytes, path);
}

// An empty variable counts as unset, so the default path is read.
QString CodesFilePath() {
  const QString named = qEnvironmentVariable(kCodesFileVariable);
  return named.isEmpty() ? QString::fromLatin1(kCodesFilePath) : named;
}

CodeHash TeacherCode(const char* key, QStringView builtIn) {
  // The file is read again on every call, and its remarks are logged each time.
  CodesFile file = ReadCodesFile(CodesFilePath());
  for (const QString& remark : file.remarks) qWarning().noquote() << remark;
  const auto configured = file.hashes.find(QString::fromLatin1(key));
  // The file's hash takes precedence over the built-in one whenever the file sets the key.
  if (configured != file.hashes.end()) return configured->second;
  // A built-in hash that does not parse is a fault of the build, caught by
  // the windows' tests; it opens nothing.
  return CodeHash::Parse(builtIn).value_or(CodeHash(1, {}, {}));
}

}  // namespace platform
