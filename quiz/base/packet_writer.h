// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing data packets, both forms, so that tests and teachers' tools can
// make test files the reader and the original engine both accept.

#include "quiz/base/data_packet.h"

#include <QByteArray>

namespace quiz {

// Every value is written as text: a field whose values hold a line break or
// are longer than 255 bytes becomes a memo, any other a string. A field with
// characters outside the code page is written wide, so nothing is lost.
// `encoding` matters for the XML form only; the binary form is Windows-1251.
// A packet the form cannot hold (see PacketWriteProblem) comes out altered.
QByteArray WriteDataPacket(const DataPacket& packet, PacketForm form,
                           PacketEncoding encoding = PacketEncoding::Windows1251);

// Why `form` cannot hold `packet` exactly, in Russian and naming the record
// and field; empty when it can. The binary form keeps at most 65,535 fields,
// names of at most 255 bytes and no NUL in a value (its strings end at one);
// XML cannot keep an unpaired surrogate, and XML in Windows-1251 cannot keep
// a field name with a Latin-1 letter the code page lacks.
QString PacketWriteProblem(const DataPacket& packet, PacketForm form,
                           PacketEncoding encoding = PacketEncoding::Windows1251);

}  // namespace quiz
