// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the two packet readers: the physical rows as stored, before the
// change log is applied, and the readers of each form on their own (the
// fuzz targets drive them one by one).

#include "quiz/base/data_packet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quiz::detail {

// Row states of the change log; a row is current when it has neither of the
// first two bits.
inline constexpr unsigned kRowOriginal = 1;
inline constexpr unsigned kRowDeleted = 2;
inline constexpr unsigned kRowInserted = 4;
inline constexpr unsigned kRowModified = 8;

enum class CellKind { Value, Null, Unchanged };

// One row as stored: its values, and for the fields without one whether the
// row leaves them NULL or unchanged from the row's earlier version.
struct RawRow {
  unsigned state = 0;
  PacketRecord values;  // size() is the field count
  // Binary form: two bits a field, 2 meaning not changed (a view of the
  // packet's bytes). XML form: empty, and a field without a value is
  // unchanged exactly when the row is a modified version.
  QByteArrayView status;
  bool absentUnchanged = false;

  CellKind KindOf(size_t field) const {
    if (!status.isEmpty()) {
      const unsigned bits = (static_cast<unsigned char>(status[qsizetype(field >> 2)]) >> ((field & 3) * 2)) & 3;
      return bits == 2 ? CellKind::Unchanged : CellKind::Null;
    }
    return absentUnchanged ? CellKind::Unchanged : CellKind::Null;
  }
};

// The current records in their order. `changeLog` holds the triples (entry,
// previous entry, action) as stored, entries numbered from 1. A value left
// "unchanged" comes from the earlier version of the row; a current version
// takes the place of the first version of its row. The rows' values are
// moved out.
std::vector<PacketRecord> CurrentRecords(std::vector<RawRow>& rows, const std::vector<std::uint32_t>& changeLog);

// A packet from what a reader found: fields with a `name`, the physical rows
// and the change log.
template <typename Fields>
DataPacket AssemblePacket(const Fields& fields, std::vector<RawRow>& rows,
                          const std::vector<std::uint32_t>& changeLog) {
  DataPacket packet;
  for (const auto& field : fields) packet.fieldNames.append(field.name);
  packet.records = CurrentRecords(rows, changeLog);
  return packet;
}

// Physical rows a packet may hold (change-log versions included): a test of
// more questions than this is no test. With kMaxPacketCells it bounds what a
// packet of few bytes can make the readers keep.
inline constexpr std::int64_t kMaxPacketRows = 1 << 16;
// Fields a packet may declare: the binary form counts them in 16 bits, and
// the XML form is held to the same.
inline constexpr std::int64_t kMaxPacketFields = 65535;
// Whether a table of `fields` and `rows` is within both caps.
bool WithinCaps(qint64 fields, qint64 rows);
// The refusal of a table beyond them; `atLeast` when more rows may follow.
QString TooLarge(qint64 fields, qint64 rows, bool atLeast);
// The refusal of a packet of more fields than kMaxPacketFields.
QString TooManyFields();
// Whether `values` more kept values leave the packet within kMaxPacketValues
// after `kept`; the refusal of one beyond it.
inline bool WithinValueCap(qint64 kept, qint64 values) { return kept + values <= kMaxPacketValues; }
QString TooManyValues();

// "Файл «name»: what"
QString PacketError(const QString& fileName, const QString& what);

// `encoding`, when given, gets the encoding to write the packet back in.
platform::Outcome<DataPacket> ReadXmlPacket(const QByteArray& bytes, const QString& fileName,
                                            PacketEncoding* encoding = nullptr);
// `consumed`, when given, receives the number of bytes the packet took.
platform::Outcome<DataPacket> ReadBinaryPacket(const QByteArray& bytes, const QString& fileName,
                                               qsizetype* consumed = nullptr);

// Whether `bytes` are well-formed UTF-8; `beyondAscii` is set when they use
// more than ASCII. The binary form's text is taken as UTF-8 only then.
bool IsWellFormedUtf8(QByteArrayView bytes, bool* beyondAscii);

inline constexpr unsigned char kBinaryMagic[4] = {0x96, 0x19, 0xE0, 0xBD};

}  // namespace quiz::detail

namespace quiz::detail {

// Paths as the system gives them, bytes. A file name that is not UTF-8 (one
// unpacked from a Windows archive, in Windows-1251) keeps each byte from 0x80
// as the code point U+DC80..U+DCFF, which no UTF-8 name can hold, so that the
// path opens the same file again; any other name is read as UTF-8.
QString PathFromNative(QByteArrayView bytes);
QByteArray NativeFromPath(const QString& path);
// The file name of `path` as a person reads it: a name kept as bytes is read
// in Windows-1251.
QString ShownFileName(const QString& path);

// Reads a whole regular file (links followed) of at most `maxBytes`; a pipe,
// a device or a socket is refused without waiting for it, and reading stops
// past the cap whatever size the file system reports. A failure names the
// file as `shownName` and says in Russian what is wrong.
platform::Outcome<QByteArray> ReadRegularFile(const QString& path, const QString& shownName, qint64 maxBytes);
// A test file for one of the readers: ReadRegularFile up to kMaxPacketBytes.
platform::Outcome<QByteArray> ReadPacketBytes(const QString& path, const QString& shownName);

// Whether `bytes` look like XML in UTF-16 without a byte order mark, and if
// so whether big-endian.
std::optional<bool> Utf16WithoutMark(QByteArrayView bytes);

}  // namespace quiz::detail
