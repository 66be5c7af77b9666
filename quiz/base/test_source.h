// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sources kvarto-testbase builds tests from and dumps them to: the plain
// text form (described in quiz/base/README.md) and an array of records in
// JSON.

#include "platform/text/outcome.h"
#include "quiz/base/data_packet.h"

#include <QByteArray>
#include <QString>

namespace quiz {

// The plain-text source of one test: the packet it makes, or a message that
// names the source and the line at fault.
platform::Outcome<DataPacket> ParseTestSource(const QString& text, const QString& fileName);
QString WriteTestSource(const DataPacket& packet);

// The current records as a JSON array of records, each an array of the field
// values in field order: a string, or null for NULL.
QByteArray RecordsToJson(const DataPacket& packet);
// The same array read back; the fields get the names of a test's fields.
platform::Outcome<DataPacket> ParseRecordsJson(const QByteArray& json, const QString& fileName);

}  // namespace quiz
