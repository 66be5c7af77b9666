// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts in Russian: the standard menus of edit fields and scroll
// bars, the buttons of standard dialogs. The programs speak Russian only, so
// this holds whatever language the desktop is set to.

#include <QString>

namespace platform {

// Installs Qt's Russian translation, from Qt's folder of translations, into
// the running application; call it once, after creating the application.
// Without the file Qt's texts stay English and nothing else changes; returns
// whether it was found.
bool InstallRussianQtTexts();
// The same from another folder.
bool InstallRussianQtTexts(const QString& folder);

}  // namespace platform
