#pragma once
// kvarto-testbase: teachers make, read and check test files with it. The
// logic lives here, apart from main(), so the tests drive it directly.

#include "platform/text/outcome.h"
#include "quiz/base/data_packet.h"
#include "quiz/base/test_base.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace quiz {

// The plain-text source of one test (format in quiz/base/README.md): the
// packet it makes, or a message that names the source and the line at fault.
platform::Outcome<DataPacket> ParseTestSource(const QString& text, const QString& fileName);
QString WriteTestSource(const DataPacket& packet);

// The current records as a JSON array of records, each an array of the field
// values in field order: a string, or null for NULL.
QByteArray RecordsToJson(const DataPacket& packet);
// The same array read back; the fields get the names of a test's fields.
platform::Outcome<DataPacket> ParseRecordsJson(const QByteArray& json, const QString& fileName);

// One thing the test program would refuse or mishandle: about the test as a
// whole (its table, its settings) when `record` is -1, otherwise about the
// question of that record.
struct PacketRemark {
  int record = -1;
  QString text;  // a question's remark without the "вопрос N (запись K): " CheckPacket puts before it
  bool blocking = false;  // the test can never start, or is not listed at all
};
// Every remark, in CheckPacket's order.
std::vector<PacketRemark> PacketRemarks(const DataPacket& packet);

// What the test program would refuse or mishandle in a packet it has read;
// empty when nothing.
QStringList CheckPacket(const DataPacket& packet);
// Those of them that keep the test from ever starting: it is not listed, or
// refused when it is started.
QStringList UnusableReasons(const DataPacket& packet);
// The same for a file, a read error included.
QStringList CheckTestFile(const QString& path);

// The remark on the test of file `path` listed under `title` when the
// catalogue of its folder lists other files under the same title (blanks
// around it aside): the student could not tell them apart. Empty when no
// other file has it. `path` need not be in the catalogue (a test being
// edited).
QString SameTitleRemark(const QString& title, const QString& path, const TestCatalogue& catalogue);

// The whole command line after the program's name; returns the exit status.
int RunTestbaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace quiz
