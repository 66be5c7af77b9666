// SPDX-License-Identifier: GPL-3.0-or-later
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

QString NotStartedMessage(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists())
    return QStringLiteral("Программа «%1» не запущена: в папке %2 нет файла %1.")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
  return QStringLiteral(
             "Программа «%1» не запущена: файл %2 не удалось выполнить (нет права на выполнение или это "
             "не программа).")
      .arg(file.fileName(), QDir::toNativeSeparators(path));
}

QString NotOpenedMessage(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile())
    return QStringLiteral("Документ «%1» не открыт: в папке %2 нет такого файла.")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
  return QStringLiteral(
             "Документ «%1» не открыт: на компьютере не нашлось программы для просмотра таких файлов "
             "(её запускает xdg-open из пакета xdg-utils). Файл: %2.")
      .arg(file.fileName(), QDir::toNativeSeparators(path));
}

Outcome<> StartProgram(const QString& file) {
  const QString path = ResolveProgram(file);
  // startDetached reports a failed exec, so a missing or non-executable file
  // fails here instead of leaving a stillborn child behind.
  const bool started =
      Hook() ? Hook()(ShellVerb::StartProgram, path) : QProcess::startDetached(path, {}, QDir::currentPath());
  if (!started) return Failure(NotStartedMessage(path));
  return {};
}

Outcome<> OpenDocument(const QString& file) {
  const QString path = QDir::current().absoluteFilePath(file);
  bool opened = false;
  if (Hook()) {
    opened = Hook()(ShellVerb::OpenDocument, path);
  } else {
    // The desktop's opener would complain about a missing file only in a
    // window of its own, if at all: the message below says it in ours.
    // Without an opener (no xdg-open, no browser) openUrl answers false.
    opened = QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
  if (!opened) return Failure(NotOpenedMessage(path));
  return {};
}

ShellHook SetShellHook(ShellHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace platform
