#pragma once
// Reading the data packets of the client-dataset engine that teachers' test
// files are stored in. Both forms are read, told apart by their content: the
// binary form and the XML form.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quiz {

// One field value as text; std::nullopt is NULL.
using FieldValue = std::optional<QString>;
using PacketRecord = std::vector<FieldValue>;

// The table of one packet: field names by position and the current records
// (the change log applied) in their stored order. Every record has one value
// per field.
struct DataPacket {
  QStringList fieldNames;
  std::vector<PacketRecord> records;
};

// Either a packet or an error message that names the file and what is wrong.
struct PacketResult {
  std::optional<DataPacket> packet;
  QString error;
};

// Never reads past the end of `bytes`; any malformed input becomes an error.
PacketResult ReadDataPacket(const QByteArray& bytes, const QString& fileName);
PacketResult ReadDataPacketFile(const QString& path);

}  // namespace quiz
