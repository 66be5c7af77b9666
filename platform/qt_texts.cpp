// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

bool InstallRussianQtTexts() { return InstallRussianQtTexts(QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

bool InstallRussianQtTexts(const QString& folder) {
  // Owned by the application, so it goes with it.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // By file name, not by the system locale: a C or English desktop gets
  // Russian too.
  if (translator->load(QStringLiteral("qtbase_ru"), folder) && QCoreApplication::installTranslator(translator))
    return true;
  delete translator;
  return false;
}

}  // namespace platform
