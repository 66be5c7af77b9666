// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets check beyond "no crash": a packet that was read is
// well formed, and writing it again in either form reads back the same.

#include "quiz/base/data_packet.h"
#include "quiz/base/packet_writer.h"

#include <cstdlib>

namespace quiz::fuzz {

// NUL characters and unpaired surrogates cannot be stored in a packet, so a
// packet holding them is not expected to survive a round trip.
inline bool Storable(const DataPacket& packet) {
  for (const PacketRecord& record : packet.records) {
    for (const FieldValue& v : record) {
      if (!v) continue;
      for (qsizetype i = 0; i < v->size(); ++i) {
        const QChar c = (*v)[i];
        if (c.unicode() == 0) return false;
        if (c.isHighSurrogate() && i + 1 < v->size() && (*v)[i + 1].isLowSurrogate())
          ++i;
        else if (c.isSurrogate())
          return false;
      }
    }
  }
  return true;
}

inline void Check(const platform::Outcome<DataPacket>& result) {
  if (!result) {
    if (result.error().isEmpty()) std::abort();  // a refusal must say why
    return;
  }
  const DataPacket& packet = *result;
  for (const PacketRecord& record : packet.records) {
    if (qsizetype(record.size()) != packet.fieldNames.size()) std::abort();
    // A record keeps its values once each, in field order, within its fields,
    // and never keeps a NULL.
    for (size_t i = 0; i < record.entries().size(); ++i) {
      const PacketRecord::Entry& e = record.entries()[i];
      if (e.field >= record.size() || !e.value || (i > 0 && record.entries()[i - 1].field >= e.field)) std::abort();
    }
  }
  if (!Storable(packet)) return;
  for (PacketForm form : {PacketForm::Xml, PacketForm::Binary}) {
    const platform::Outcome<DataPacket> again = ReadDataPacket(WriteDataPacket(packet, form), QStringLiteral("again"));
    if (!again || again->records != packet.records || again->fieldNames.size() != packet.fieldNames.size())
      std::abort();
  }
}

}  // namespace quiz::fuzz
