#pragma once
// Shared by the two packet readers: the physical rows as stored, before the
// change log is applied, and the readers of each form on their own (the
// fuzz targets drive them one by one).

#include "tests/base/data_packet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace quiz::detail {

// Row states of the change log; a row is current when it has neither of the
// first two bits.
inline constexpr unsigned kRowOriginal = 1;
inline constexpr unsigned kRowDeleted = 2;
inline constexpr unsigned kRowInserted = 4;
inline constexpr unsigned kRowModified = 8;

enum class CellKind { Value, Null, Unchanged };
struct RawCell {
  CellKind kind = CellKind::Null;
  QString text;
};
struct RawRow {
  unsigned state = 0;
  std::vector<RawCell> cells;
};

// The current records in their order. `changeLog` holds the triples (entry,
// previous entry, action) as stored, entries numbered from 1. A value left
// "unchanged" comes from the earlier version of the row; a current version
// takes the place of the first version of its row.
std::vector<PacketRecord> CurrentRecords(const std::vector<RawRow>& rows,
                                         const std::vector<std::uint32_t>& changeLog);

// A packet from what a reader found: fields with a `name`, the physical rows
// and the change log.
template <typename Fields>
PacketResult AssemblePacket(const Fields& fields, const std::vector<RawRow>& rows,
                            const std::vector<std::uint32_t>& changeLog) {
  DataPacket packet;
  for (const auto& field : fields) packet.fieldNames.append(field.name);
  packet.records = CurrentRecords(rows, changeLog);
  return {std::move(packet), QString()};
}

// "Файл «name»: what"
QString PacketError(const QString& fileName, const QString& what);

PacketResult ReadXmlPacket(const QByteArray& bytes, const QString& fileName);
// `consumed`, when given, receives the number of bytes the packet took.
PacketResult ReadBinaryPacket(const QByteArray& bytes, const QString& fileName,
                              qsizetype* consumed = nullptr);

// Whether `bytes` are well-formed UTF-8; `beyondAscii` is set when they use
// more than ASCII. The binary form's text is taken as UTF-8 only then.
bool IsWellFormedUtf8(QByteArrayView bytes, bool* beyondAscii);

inline constexpr unsigned char kBinaryMagic[4] = {0x96, 0x19, 0xE0, 0xBD};

}  // namespace quiz::detail

namespace quiz::detail {

// Reads a whole file for one of the readers; on failure `error` names the
// file as `shownName`.
bool ReadPacketBytes(const QString& path, const QString& shownName, QByteArray* bytes,
                     QString* error);

}  // namespace quiz::detail
