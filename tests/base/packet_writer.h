#pragma once
// Writing data packets, both forms, so that tests and teachers' tools can
// make test files the reader and the original engine both accept.

#include "tests/base/data_packet.h"

#include <QByteArray>

namespace quiz {

enum class PacketForm { Xml, Binary };
enum class PacketEncoding { Windows1251, Utf8 };

// Every value is written as text: a field whose values hold a line break or
// are longer than 255 bytes becomes a memo, any other a string. A field with
// characters outside the code page is written wide, so nothing is lost.
// `encoding` matters for the XML form only; the binary form is Windows-1251.
QByteArray WriteDataPacket(const DataPacket& packet, PacketForm form,
                           PacketEncoding encoding = PacketEncoding::Windows1251);

}  // namespace quiz
