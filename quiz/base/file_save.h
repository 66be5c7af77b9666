// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a file so that a failure never costs the file it replaces: a full
// disk, a file-size limit, a name too long or a crash mid-way leaves the old
// file byte for byte as it was. Used by the editor and by kvarto-testbase.

#include "platform/text/outcome.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>

namespace quiz {

// One call of write(2): returns what it wrote, or -1 with errno set. Tests
// give one that writes part and then fails as a full disk does.
using WriteCall = std::function<ssize_t(int fd, const char* data, size_t size)>;

// Writes `bytes` to a temporary file of a short name in the folder of
// `path`, checks every write, flushes it to the disk, reads it back and
// compares it, gives it the old file's mode and (where the process may) its
// owner, renames it over `path` and flushes the folder. On any failure the
// temporary file is removed and the old file is untouched; the message says
// why in Russian, in lower case and without a final stop ("на диске нет
// места; прежний файл не тронут"), for the caller to put after its own
// words. A symbolic link is followed: the file it names is replaced.
// SIGXFSZ is ignored from the first call on, so a file-size limit comes back
// as an error rather than ending the process.
platform::Outcome<> SaveFileAtomically(const QString& path, const QByteArray& bytes, const WriteCall& write = {});

}  // namespace quiz
