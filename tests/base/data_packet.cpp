/*
 * Loads a test's data packet: the file is checked and read whole under a size cap, then its
 * leading bytes decide whether the binary or the XML reader parses it, and every failure becomes a
 * message naming the file. CurrentRecords turns parsed rows and their change log into current
 * records: it links each row to the version it replaces, fills unchanged cells from that version,
 * drops original and deleted rows, and groups what remains by the first version of each chain.
 */
#include "tests/base/data_packet.h"

#include "tests/base/packet_detail.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace quiz {
namespace detail {
namespace {

// A test is a few kilobytes; anything this large is not one, and reading it
// whole would only tie up memory.
constexpr qint64 kMaxPacketBytes = 64 * 1024 * 1024;

// Compares as unsigned bytes, so prefix values of 0x80 and above match; an input shorter than the
// prefix never matches.
bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
  if (bytes.size() < qsizetype(prefix.size())) return false;
  return std::equal(prefix.begin(), prefix.end(), reinterpret_cast<const unsigned char*>(bytes.constData()));
}

// One of three byte-order-mark prefixes counts as XML; otherwise the first byte that is not a
// space, tab, CR or LF must be '<'. For example, " \r\n<a" gives true, "abc" gives false, and
// all-whitespace input gives false.
bool LooksLikeXml(const QByteArray& bytes) {
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}) || StartsWith(bytes, {0xFF, 0xFE}) ||
      StartsWith(bytes, {0xFE, 0xFF}))
    return true;
  for (char c : bytes) {
    if (c == '<') return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return false;
}

}  // namespace

QString PacketError(const QString& fileName, const QString& what) {
  return QStringLiteral("Файл «%1»: %2").arg(fileName, what);
}

// The path is opened, and shownName is used only in messages. Size is checked before opening and
// again after reading, since the file can change in between. On any failure *error is set and
// false is returned. An empty file passes here and is rejected by ReadDataPacket.
bool ReadPacketBytes(const QString& path, const QString& shownName, QByteArray* bytes,
                     QString* error) {
  const QFileInfo info(path);
  if (!info.exists()) {
    *error = PacketError(shownName, QStringLiteral("файл не найден."));
    return false;
  }
  if (info.isDir()) {
    *error = PacketError(shownName, QStringLiteral("это папка, а не файл теста."));
    return false;
  }
  if (info.size() > kMaxPacketBytes) {
    *error = PacketError(shownName, QStringLiteral("файл слишком велик для теста (%1 байт).")
                                        .arg(info.size()));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = PacketError(shownName, QStringLiteral("файл не открывается (%1).").arg(file.errorString()));
    return false;
  }
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = PacketError(shownName, QStringLiteral("ошибка чтения (%1).").arg(file.errorString()));
    return false;
  }
  if (bytes->size() > kMaxPacketBytes) {
    *error = PacketError(shownName, QStringLiteral("файл слишком велик для теста."));
    return false;
  }
  return true;
}

std::vector<PacketRecord> CurrentRecords(const std::vector<RawRow>& rows,
                                         const std::vector<std::uint32_t>& changeLog) {
  const std::ptrdiff_t n = std::ptrdiff_t(rows.size());
  std::vector<std::ptrdiff_t> previous(rows.size(), -1);
  // The log is read in triples whose first two values are 1-based row numbers; the third is
  // ignored, as is a trailing incomplete triple. Out-of-range or self links are skipped, and a
  // later triple for the same row overrides an earlier one. For example, the triple (3, 1, x)
  // makes row index 2 build on index 0.
  for (size_t t = 0; t + 2 < changeLog.size(); t += 3) {
    const std::int64_t entry = changeLog[t], before = changeLog[t + 1];
    if (entry >= 1 && entry <= n && before >= 1 && before <= n && entry != before)
      previous[size_t(entry - 1)] = std::ptrdiff_t(before - 1);
  }
  // Without a log entry, a modified version follows the version it replaces.
  for (std::ptrdiff_t i = 1; i < n; ++i) {
    if (previous[size_t(i)] < 0 && (rows[size_t(i)].state & kRowModified) &&
        (rows[size_t(i - 1)].state & kRowOriginal))
      previous[size_t(i)] = i - 1;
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
    // This walks back through unresolved predecessors, then resolves them oldest first. If rows 0
    // and 1 each name the other, the path is [0, 1]. Row 1 sees base 0 as not yet done and becomes
    // a root; row 0 then builds on 1.
    for (std::ptrdiff_t j = i; j >= 0 && mark[size_t(j)] == kTodo; j = previous[size_t(j)]) {
      mark[size_t(j)] = kOnPath;
      path.push_back(j);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const size_t k = size_t(*it);
      std::ptrdiff_t base = previous[k];
      if (base >= 0 && mark[size_t(base)] != kDone) base = -1;
      root[k] = base >= 0 ? root[size_t(base)] : std::ptrdiff_t(k);
      const std::vector<RawCell>& cells = rows[k].cells;
      PacketRecord& record = values[k];
      record.resize(cells.size());
      for (size_t c = 0; c < cells.size(); ++c) {
        switch (cells[c].kind) {
          case CellKind::Value: record[c] = cells[c].text; break;
          case CellKind::Null: break;
          case CellKind::Unchanged:
            // An Unchanged cell copies the base version's value only if the base has that column;
            // otherwise it, like Null, stays default-constructed.
            if (base >= 0 && c < values[size_t(base)].size()) record[c] = values[size_t(base)][c];
            break;
        }
      }
      mark[k] = kDone;
    }
  }

  std::vector<std::ptrdiff_t> current;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    // Only rows flagged neither original nor deleted become current records.
    if ((rows[size_t(i)].state & (kRowOriginal | kRowDeleted)) == 0) current.push_back(i);
  }
  // Current rows are ordered by the first row of their version chain; the stable sort keeps rows
  // with the same root in file order.
  std::stable_sort(current.begin(), current.end(), [&](std::ptrdiff_t a, std::ptrdiff_t b) {
    return root[size_t(a)] < root[size_t(b)];
  });
  std::vector<PacketRecord> records;
  records.reserve(current.size());
  // Values are moved out because each row is taken at most once and the vector is discarded
  // afterwards.
  for (std::ptrdiff_t i : current) records.push_back(std::move(values[size_t(i)]));
  return records;
}

}  // namespace detail

// Empty input is an error. The four-byte magic is tested before the XML check, so binary packets
// go straight to the binary reader; anything else is rejected.
PacketResult ReadDataPacket(const QByteArray& bytes, const QString& fileName) {
  if (bytes.isEmpty()) return {std::nullopt, detail::PacketError(fileName, QStringLiteral("файл пуст."))};
  if (bytes.size() >= 4 && std::memcmp(bytes.constData(), detail::kBinaryMagic, 4) == 0)
    return detail::ReadBinaryPacket(bytes, fileName);
  if (detail::LooksLikeXml(bytes)) return detail::ReadXmlPacket(bytes, fileName);
  return {std::nullopt,
          detail::PacketError(fileName, QStringLiteral("это не пакет данных: файл не похож ни на "
                                                       "двоичный пакет, ни на XML."))};
}

PacketResult ReadDataPacketFile(const QString& path) {
  QByteArray bytes;
  QString error;
  // The path doubles as the name shown in every message.
  if (!detail::ReadPacketBytes(path, path, &bytes, &error)) return {std::nullopt, error};
  return ReadDataPacket(bytes, path);
}

}  // namespace quiz
