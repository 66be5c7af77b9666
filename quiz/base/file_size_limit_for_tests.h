// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests: runs a piece of code in a forked child whose files may not grow
// past a size (RLIMIT_FSIZE, as `prlimit --fsize` sets it), so the saves can
// be tried against a file-size limit without root and without touching the
// test process's own limit.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quiz {

// What `body` returned in the child, or nothing when the child did not end
// normally (a signal such as SIGXFSZ ended it).
inline std::optional<QString> RunUnderFileSizeLimit(rlim_t limit, const std::function<QString()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipeFds[0]);
    const struct rlimit cap = {limit, limit};
    QByteArray said = ::setrlimit(RLIMIT_FSIZE, &cap) == 0 ? body().toUtf8() : QByteArray("setrlimit failed");
    while (!said.isEmpty()) {
      const ssize_t sent = ::write(pipeFds[1], said.constData(), size_t(said.size()));
      if (sent <= 0) break;
      said.remove(0, sent);
    }
    // No destructors: the parent's temporary folders are the parent's.
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  QByteArray heard;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      heard.append(buffer, got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return QString::fromUtf8(heard);
}

}  // namespace quiz
