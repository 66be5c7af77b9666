#include "platform/desktop_shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <utility>

namespace platform {
namespace {

ShellHook& Hook() {
  static ShellHook hook;
  return hook;
}

}  // namespace

QString ResolveProgram(const QString& file) {
  const QDir here = QDir::current();
  const QString given = here.absoluteFilePath(file);
#ifdef Q_OS_WIN
  return given;
#else
  static const QString kSuffix = QStringLiteral(".exe");
  if (!file.endsWith(kSuffix, Qt::CaseInsensitive) || file.size() == kSuffix.size()) return given;
  const QString bare = here.absoluteFilePath(file.chopped(kSuffix.size()));
  // A file really named with the suffix (a script, say) is still found when
  // no bare one stands beside it.
  if (!QFileInfo::exists(bare) && QFileInfo::exists(given)) return given;
  return bare;
#endif
}

bool StartProgram(const QString& file) {
  const QString path = ResolveProgram(file);
  if (Hook()) return Hook()(ShellVerb::StartProgram, path);
  // startDetached reports a failed exec, so a missing or non-executable file
  // answers false here instead of leaving a stillborn child behind.
  return QProcess::startDetached(path, {}, QDir::currentPath());
}

bool OpenDocument(const QString& file) {
  const QString path = QDir::current().absoluteFilePath(file);
  if (Hook()) return Hook()(ShellVerb::OpenDocument, path);
  // The desktop's opener would only complain about a missing file in a
  // window of its own; the caller shows nothing in that case, so neither do we.
  if (!QFileInfo(path).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ShellHook SetShellHook(ShellHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace platform
