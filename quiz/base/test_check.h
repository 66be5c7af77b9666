// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checker of test files: what the test program would refuse or
// mishandle in a test, for kvarto-testbase and the editor.

#include "quiz/base/data_packet.h"
#include "quiz/base/test_base.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quiz {

// One thing the test program would refuse or mishandle: about the test as a
// whole (its table, its settings) when `record` is -1, otherwise about the
// question of that record.
struct PacketRemark {
  int record = -1;
  QString text;  // a question's remark without the "вопрос N (запись K): " CheckPacket puts before it
  bool blocking = false;  // the test can never start, or is not listed at all
};
// Every remark, in CheckPacket's order. The one blocking remark, first when
// there is one, is RunSettingsOf's reason.
std::vector<PacketRemark> PacketRemarks(const DataPacket& packet);

// The blocking remark on a test that cannot run, from RunSettingsOf's
// reason.
QString BlockingRemark(const QString& reason);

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

}  // namespace quiz
