// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests only: a codes file of a given owner and mode in a scratch folder,
// named to the programs through kCodesFileVariable for the guard's life.
// Files of root or of another user take root to make; CanMakeCodesFiles()
// says whether this process may.

#include "platform/text/access_code.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::test {

inline bool CanMakeCodesFiles() { return ::geteuid() == 0; }

// The line that sets `key` to the hash of `code`, few rounds to keep tests quick.
inline QByteArray CodesLine(const char* key, QStringView code) {
  return QByteArray(key) + " = " + CodeHash::Make(code, "test salt", 3).ToString().toLatin1() + '\n';
}

class ScopedCodesFile {
 public:
  ScopedCodesFile(const QByteArray& text, mode_t mode = 0644, uid_t owner = 0) {
    path_ = folder_.filePath(QStringLiteral("codes.conf"));
    QFile file(path_);
    const QByteArray native = QFile::encodeName(path_);
    made_ = folder_.isValid() && file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() &&
            ::chown(native.constData(), owner, 0) == 0 && ::chmod(native.constData(), mode) == 0;
    ::setenv(kCodesFileVariable, native.constData(), 1);
  }
  ~ScopedCodesFile() { ::unsetenv(kCodesFileVariable); }
  ScopedCodesFile(const ScopedCodesFile&) = delete;
  ScopedCodesFile& operator=(const ScopedCodesFile&) = delete;

  // Whether the file was made as asked; check it before relying on the file.
  bool made() const { return made_; }
  const QString& path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QString path_;
  bool made_ = false;
};

}  // namespace platform::test
