// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/data_packet.h"

#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiz {

// ------------------------------------------------------------ PacketRecord

namespace {
// An empty value shared by every lookup of a field with no stored entry, so the const accessors
// can return a reference.
const FieldValue kNullValue;
}  // namespace

// The iterator steps through field numbers while entry_ indexes the sparse, field-sorted entries.
// It yields the entry's value when that entry is for the current field, and the empty value
// otherwise. With entries at fields 1 and 3, field 0 reads empty and field 1 reads entries[0].
const FieldValue& PacketRecord::const_iterator::operator*() const {
  const std::vector<Entry>& entries = record_->entries_;
  if (entry_ < entries.size() && entries[entry_].field == field_) return entries[entry_].value;
  return kNullValue;
}

// entry_ moves on only when the current field used it, so it stays at the first entry whose field
// is at or past field_.
PacketRecord::const_iterator& PacketRecord::const_iterator::operator++() {
  const std::vector<Entry>& entries = record_->entries_;
  if (entry_ < entries.size() && entries[entry_].field == field_) ++entry_;
  ++field_;
  return *this;
}

// Each value takes the next field number. Empty values still count toward the size but store no
// entry.
PacketRecord::PacketRecord(std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) push_back(v);
}

// Entries rise by field, so popping from the back drops every field at or past the new count.
// Growing only raises size_, and the new fields read empty.
void PacketRecord::resize(size_t fieldCount) {
  while (!entries_.empty() && entries_.back().field >= fieldCount) entries_.pop_back();
  size_ = fieldCount;
}

void PacketRecord::push_back(FieldValue value) {
  if (value) entries_.push_back({std::uint32_t(size_), std::move(value)});
  ++size_;
}

// Does nothing on an empty record.
void PacketRecord::pop_back() {
  if (size_ > 0) resize(size_ - 1);
}

// A position past the end is clamped to the end. With fields 0 and 2 stored and a size of 3,
// inserting two values at 1 moves entry 2 to field 4, makes the size 5, and fills fields 1 and 2.
void PacketRecord::insert(const_iterator position, std::initializer_list<FieldValue> values) {
  const size_t at = std::min(position.field_, size_);
  const size_t n = values.size();
  for (Entry& e : entries_) {
    if (e.field >= at) e.field += std::uint32_t(n);
  }
  size_ += n;
  size_t field = at;
  for (const FieldValue& v : values) Set(field++, v);
}

// Binary search for the first entry at or past `field`. It relies on entries staying sorted by
// field.
std::vector<PacketRecord::Entry>::iterator PacketRecord::Find(size_t field) {
  return std::lower_bound(entries_.begin(), entries_.end(), field,
                          [](const Entry& e, size_t f) { return e.field < f; });
}

// An unset field, or one past the size, reads as the empty value; the record does not grow.
const FieldValue& PacketRecord::operator[](size_t field) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), field, [](const Entry& e, size_t f) { return e.field < f; });
  return it != entries_.end() && it->field == field ? it->value : kNullValue;
}

// Grows the size and may insert an entry holding no value, so a stored entry can be empty. This is
// why operator== skips empty entries.
FieldValue& PacketRecord::operator[](size_t field) {
  if (field >= size_) size_ = field + 1;
  auto it = Find(field);
  if (it == entries_.end() || it->field != field) it = entries_.insert(it, {std::uint32_t(field), std::nullopt});
  return it->value;
}

// Setting past the last stored field appends without a search. Setting an empty value erases the
// entry, which keeps the list sparse.
void PacketRecord::Set(size_t field, FieldValue value) {
  if (field >= size_) size_ = field + 1;
  if (entries_.empty() || entries_.back().field < field) {
    if (value) entries_.push_back({std::uint32_t(field), std::move(value)});
    return;
  }
  const auto it = Find(field);
  if (it != entries_.end() && it->field == field) {
    if (value)
      it->value = std::move(value);
    else
      entries_.erase(it);
  } else if (value) {
    entries_.insert(it, {std::uint32_t(field), std::move(value)});
  }
}

// Records are equal when their sizes match and the same fields hold equal non-empty values; empty
// entries left by operator[] are passed over.
bool operator==(const PacketRecord& a, const PacketRecord& b) {
  if (a.size_ != b.size_) return false;
  auto i = a.entries_.begin(), j = b.entries_.begin();
  for (;;) {
    while (i != a.entries_.end() && !i->value) ++i;
    while (j != b.entries_.end() && !j->value) ++j;
    if (i == a.entries_.end() || j == b.entries_.end()) return i == a.entries_.end() && j == b.entries_.end();
    if (i->field != j->field || *i->value != *j->value) return false;
    ++i, ++j;
  }
}

namespace detail {
namespace {

// A buffer shorter than the prefix never matches.
bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
  if (bytes.size() < qsizetype(prefix.size())) return false;
  return std::equal(prefix.begin(), prefix.end(), reinterpret_cast<const unsigned char*>(bytes.constData()));
}

// A UTF-8 or UTF-16 byte-order mark counts as XML, and so does a UTF-16 start found without a
// mark. Its optional result is true when it has a value, even the little-endian false. Otherwise
// the first non-blank byte must be '<'; an empty or all-blank buffer is not XML.
bool LooksLikeXml(const QByteArray& bytes) {
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}) || StartsWith(bytes, {0xFF, 0xFE}) || StartsWith(bytes, {0xFE, 0xFF}) ||
      Utf16WithoutMark(bytes))
    return true;
  for (char c : bytes) {
    if (c == '<') return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return false;
}

// What went wrong with a file, in the words a teacher reads; the system's
// own texts are English and not shown.
QString SystemError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("файл не найден.");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на чтение файла.");
    case EISDIR:
      return QStringLiteral("это папка, а не файл теста.");
    case ELOOP:
      return QStringLiteral("ссылки на файл ведут по кругу.");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя файла.");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов, файл не открылся.");
    case ENOMEM:
      return QStringLiteral("не хватило памяти, чтобы прочитать файл.");
    case EIO:
      return QStringLiteral("ошибка чтения с диска.");
    default:
      // Codes not listed still show their number.
      return QStringLiteral("файл не читается (ошибка системы %1).").arg(code);
  }
}

QString TooBig(qint64 maxBytes) {
  // Shows the cap in whole megabytes, rounded down: a cap of 10 MB plus one byte shows 10.
  return QStringLiteral("файл слишком велик для теста (больше %1 МБ).").arg(maxBytes / (1024 * 1024));
}

}  // namespace

QString PacketError(const QString& fileName, const QString& what) {
  // Prefixes the file's name, in guillemets, to the text.
  return QStringLiteral("Файл «%1»: %2").arg(fileName, what);
}

namespace {

// A byte that is not valid UTF-8 maps to a lone low surrogate, which no valid UTF-8 decoding
// yields: byte 0xE9 becomes U+DCE9.
constexpr char16_t kEscapedByte = 0xDC00;  // plus the byte, from 0x80

bool IsEscapedByte(QChar c) { return c.unicode() >= kEscapedByte + 0x80 && c.unicode() <= kEscapedByte + 0xFF; }

}  // namespace

// Bytes that round-trip through UTF-8 are kept as decoded. Otherwise every byte becomes one
// character: ASCII keeps its code and every other byte is escaped, even where it was part of a
// valid UTF-8 sequence.
QString PathFromNative(QByteArrayView bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) return text;
  text.resize(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    text[i] = QChar(char16_t(b < 0x80 ? b : kEscapedByte + b));
  }
  return text;
}

QByteArray NativeFromPath(const QString& path) {
  // The reverse of PathFromNative. Runs between escaped characters go through encodeName, and each
  // escaped character becomes its raw byte. The loop runs to i == size so the last run is flushed:
  // "a", U+DCE9, "b" gives 'a', 0xE9, 'b'.
  if (std::none_of(path.begin(), path.end(), IsEscapedByte)) return QFile::encodeName(path);
  QByteArray bytes;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsEscapedByte(path[i])) continue;
    bytes += QFile::encodeName(path.sliced(start, i - start));
    if (i < path.size()) bytes += char(path[i].unicode() - kEscapedByte);
    start = i + 1;
  }
  return bytes;
}

QString ShownFileName(const QString& path) {
  // With no '/', lastIndexOf gives -1 and the whole path is the name. An escaped name is turned
  // back into its bytes and shown as Windows-1251.
  const QString name = path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (std::none_of(name.begin(), name.end(), IsEscapedByte)) return name;
  return platform::DecodeWindows1251(NativeFromPath(name));
}

platform::Outcome<QByteArray> ReadRegularFile(const QString& path, const QString& shownName, qint64 maxBytes) {
  const QByteArray native = NativeFromPath(path);
  const auto fail = [&](const QString& what) { return platform::Failure(PacketError(shownName, what)); };
  // The type is checked on the opened file itself, so a file swapped for a
  // pipe after it was listed cannot block the reading: a pipe or a device
  // opens without waiting and is then refused.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A dangling symbolic link fails with ENOENT like a missing file; lstat tells the two apart.
  if (fd < 0) {
    const int code = errno;
    struct stat link;
    if (code == ENOENT && ::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode))
      return fail(QStringLiteral("ссылка ведёт к файлу, которого нет."));
    return fail(SystemError(code));
  }
  // Closes the descriptor on every return after the open.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(SystemError(errno));
  if (S_ISDIR(st.st_mode)) return fail(SystemError(EISDIR));
  if (!S_ISREG(st.st_mode))
    return fail(QStringLiteral("это не обычный файл (канал, устройство или сокет); такие файлы не читаются."));
  // Refuses an oversized file before reading when its reported size already shows it.
  if (st.st_size > maxBytes) return fail(TooBig(maxBytes));

  // The size the file system reports is only a hint: reading stops one byte
  // past the cap whatever it said.
  QByteArray bytes;
  // One byte past the reported size lets the final zero-length read fit without growing. The 4096
  // floor covers files that report a small or zero size.
  qint64 capacity = std::min<qint64>(qint64(st.st_size) + 1, maxBytes + 1);
  bytes.resize(qsizetype(std::max<qint64>(capacity, 4096)));
  qint64 total = 0;
  for (;;) {
    // A full buffer past the cap ends the reading. Otherwise the buffer doubles up to cap + 1:
    // with a cap of 10000 it goes 4096, 8192, 10001.
    if (total == bytes.size()) {
      if (total > maxBytes) break;
      bytes.resize(qsizetype(std::min<qint64>(2 * total, maxBytes + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      const int code = errno;
      // EAGAIN comes from O_NONBLOCK on a file that has no data ready.
      return fail(code == EAGAIN ? QStringLiteral("файл не отдаёт данные сразу; такие файлы не читаются.")
                                 : SystemError(code));
    }
    if (n == 0) break;
    total += n;
  }
  if (total > maxBytes) return fail(TooBig(maxBytes));
  // Trims the spare capacity to the bytes actually read.
  bytes.resize(qsizetype(total));
  bytes.squeeze();
  return bytes;
}

platform::Outcome<QByteArray> ReadPacketBytes(const QString& path, const QString& shownName) {
  // The same reading with the packet size cap.
  return ReadRegularFile(path, shownName, kMaxPacketBytes);
}

// Returns true for big-endian, false for little-endian and nullopt when neither form fits, so
// callers must test has_value before the value. Little-endian "<?" is 3C 00 3F 00: '<' with NUL
// after it, then an ASCII byte with NUL after it, which returns false.
std::optional<bool> Utf16WithoutMark(QByteArrayView bytes) {
  // XML in UTF-16 starts, after any blanks, with "<" and an ASCII
  // character, each a byte with a NUL beside it.
  for (const bool bigEndian : {false, true}) {
    // The offset of the character byte within each two-byte unit.
    const int low = bigEndian ? 1 : 0;
    qsizetype i = 0;
    while (i + 1 < bytes.size() && bytes[i + 1 - low] == 0 &&
           (bytes[i + low] == ' ' || bytes[i + low] == '\t' || bytes[i + low] == '\r' || bytes[i + low] == '\n'))
      i += 2;
    // Needs four bytes after the blanks: '<' and one ASCII character, each beside a NUL.
    if (i + 3 < bytes.size() && bytes[i + low] == '<' && bytes[i + 1 - low] == 0 && bytes[i + 2 + low] != 0 &&
        static_cast<unsigned char>(bytes[i + 2 + low]) < 0x80 && bytes[i + 3 - low] == 0)
      return bigEndian;
  }
  return std::nullopt;
}

QString TooLarge(qint64 fields, qint64 rows, bool atLeast) {
  // atLeast marks a row count that is only a lower bound.
  const QString shownRows = atLeast ? QStringLiteral("не меньше %1").arg(rows) : QString::number(rows);
  return QStringLiteral(
             "таблица слишком велика для теста: полей %1, записей %2 (записей бывает не больше %3, "
             "а полей, умноженных на записи, — не больше %4)")
      .arg(fields)
      .arg(shownRows)
      .arg(kMaxPacketRows)
      .arg(kMaxPacketCells);
}

QString TooManyFields() {
  return QStringLiteral("таблица слишком велика для теста: полей больше %1").arg(kMaxPacketFields);
}

QString TooManyValues() {
  return QStringLiteral("таблица слишком велика для теста: заполненных значений больше %1").arg(kMaxPacketValues);
}

bool WithinCaps(qint64 fields, qint64 rows) {
  // A packet with no fields counts as one field, so the cell cap still limits its rows.
  return rows <= kMaxPacketRows && std::max<qint64>(fields, 1) * rows <= kMaxPacketCells;
}

// Rows are stored versions of records. The log holds triples of 1-based row numbers, of which only
// the first two are read: a version and the version it replaces. Each version's values are
// resolved along its chain, the current versions are kept, and they are ordered by the first
// version of their chain. A modified record therefore sits where its original stood.
std::vector<PacketRecord> CurrentRecords(std::vector<RawRow>& rows, const std::vector<std::uint32_t>& changeLog) {
  const std::ptrdiff_t n = std::ptrdiff_t(rows.size());
  std::vector<std::ptrdiff_t> previous(rows.size(), -1);
  for (size_t t = 0; t + 2 < changeLog.size(); t += 3) {
    const std::int64_t entry = changeLog[t], before = changeLog[t + 1];
    // Out-of-range or self-referring triples are ignored. A later triple for the same entry
    // overrides an earlier one.
    if (entry >= 1 && entry <= n && before >= 1 && before <= n && entry != before)
      previous[size_t(entry - 1)] = std::ptrdiff_t(before - 1);
  }
  // Without a log entry, a modified version follows the version it replaces.
  for (std::ptrdiff_t i = 1; i < n; ++i) {
    if (previous[size_t(i)] < 0 && (rows[size_t(i)].state & kRowModified) && (rows[size_t(i - 1)].state & kRowOriginal))
      previous[size_t(i)] = i - 1;
  }

  // Current means neither an original kept for history nor deleted.
  const auto isCurrent = [&](size_t k) { return (rows[k].state & (kRowOriginal | kRowDeleted)) == 0; };
  // A superseded version is let go once the versions built on it are made,
  // so a long chain of versions holds two at a time.
  std::vector<std::uint32_t> dependents(rows.size(), 0);
  // Counts how many versions build on each row.
  for (std::ptrdiff_t p : previous) {
    if (p >= 0) ++dependents[size_t(p)];
  }

  // Resolve each row after the version it builds on; a malformed log that
  // loops is cut where the loop closes.
  enum : char { kTodo, kOnPath, kDone };
  std::vector<char> mark(rows.size(), kTodo);
  std::vector<PacketRecord> values(rows.size());
  std::vector<std::ptrdiff_t> root(rows.size(), 0);
  std::vector<std::ptrdiff_t> path;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    path.clear();
    // Walks back along the chain until it reaches a resolved row, a row on the path (a loop), or
    // the chain's start.
    for (std::ptrdiff_t j = i; j >= 0 && mark[size_t(j)] == kTodo; j = previous[size_t(j)]) {
      mark[size_t(j)] = kOnPath;
      path.push_back(j);
    }
    // Resolves the path oldest first, so each base is built before the rows on it.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const size_t k = size_t(*it);
      std::ptrdiff_t base = previous[k];
      // A base that is still on the path closes a loop; the row is treated as a chain's start.
      if (base >= 0 && mark[size_t(base)] != kDone) base = -1;
      root[k] = base >= 0 ? root[size_t(base)] : std::ptrdiff_t(k);
      RawRow& row = rows[k];
      if (base < 0) {
        // A chain's start takes the row's values by move.
        values[k] = std::move(row.values);
      } else {
        // The row's own values, and the earlier version's where the row
        // keeps a field unchanged; both lists rise by field.
        const PacketRecord& earlier = values[size_t(base)];
        // The merged record has the row's field count, so the earlier version's fields past it are
        // dropped.
        PacketRecord merged(row.values.size());
        auto own = row.values.entries().begin(), ownEnd = row.values.entries().end();
        for (const PacketRecord::Entry& e : earlier.entries()) {
          if (e.field >= row.values.size()) break;
          for (; own != ownEnd && own->field < e.field; ++own) merged.Set(own->field, own->value);
          // The row's own value wins over the earlier one.
          if (own != ownEnd && own->field == e.field) continue;
          // Only fields the row marks unchanged inherit a value; other kinds stay empty.
          if (row.KindOf(e.field) == CellKind::Unchanged) merged.Set(e.field, e.value);
        }
        for (; own != ownEnd; ++own) merged.Set(own->field, own->value);
        values[k] = std::move(merged);
        row.values = PacketRecord();
        // Frees the base once its last dependent is built, unless the base is current.
        if (--dependents[size_t(base)] == 0 && !isCurrent(size_t(base))) values[size_t(base)] = PacketRecord();
      }
      if (dependents[k] == 0 && !isCurrent(k)) values[k] = PacketRecord();
      mark[k] = kDone;
    }
  }

  std::vector<std::ptrdiff_t> current;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (isCurrent(size_t(i))) current.push_back(i);
  }
  // The stable sort keeps file order among versions with the same start.
  std::stable_sort(current.begin(), current.end(),
                   [&](std::ptrdiff_t a, std::ptrdiff_t b) { return root[size_t(a)] < root[size_t(b)]; });
  std::vector<PacketRecord> records;
  records.reserve(current.size());
  for (std::ptrdiff_t i : current) records.push_back(std::move(values[size_t(i)]));
  return records;
}

}  // namespace detail

platform::Outcome<PacketAsRead> ReadDataPacketWithForm(const QByteArray& bytes, const QString& fileName) {
  // Binary is recognised by its four magic bytes. XML is recognised by LooksLikeXml, and only the
  // XML reader fills in the encoding.
  if (bytes.isEmpty()) return platform::Failure(detail::PacketError(fileName, QStringLiteral("файл пуст.")));
  PacketAsRead read;
  // A placeholder failure that each branch replaces.
  platform::Outcome<DataPacket> packet = platform::Failure(QString());
  if (bytes.size() >= 4 && std::memcmp(bytes.constData(), detail::kBinaryMagic, 4) == 0) {
    read.form = PacketForm::Binary;
    packet = detail::ReadBinaryPacket(bytes, fileName);
  } else if (detail::LooksLikeXml(bytes)) {
    packet = detail::ReadXmlPacket(bytes, fileName, &read.encoding);
  } else {
    return platform::Failure(detail::PacketError(fileName, QStringLiteral("это не пакет данных: файл не похож ни на "
                                                                          "двоичный пакет, ни на XML.")));
  }
  if (!packet) return platform::Failure(packet.error());
  read.packet = std::move(*packet);
  return read;
}

platform::Outcome<DataPacket> ReadDataPacket(const QByteArray& bytes, const QString& fileName) {
  // The same result without the form.
  platform::Outcome<PacketAsRead> read = ReadDataPacketWithForm(bytes, fileName);
  if (!read) return platform::Failure(read.error());
  return std::move(read->packet);
}

platform::Outcome<QByteArray> ReadPacketFileBytes(const QString& path, const QString& shownName) {
  return detail::ReadPacketBytes(path, shownName);
}

platform::Outcome<DataPacket> ReadDataPacketFile(const QString& path) {
  // The full path serves as the shown name in errors.
  const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(path, path);
  if (!bytes) return platform::Failure(bytes.error());
  return ReadDataPacket(*bytes, path);
}

}  // namespace quiz
