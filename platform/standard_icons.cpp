// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standard_icons.h"

#include <QApplication>

namespace platform {

// Returns an icon built from Qt's bundled pictures for the three dialog buttons, so no icon-theme
// lookup happens for them.
QIcon StandardIcon(QStyle::StandardPixmap icon) {
  // Only OK, Cancel and Close get a name, which becomes the middle of the resource file name.
  const char* name = icon == QStyle::SP_DialogOkButton       ? "ok"
                     : icon == QStyle::SP_DialogCancelButton ? "cancel"
                     : icon == QStyle::SP_DialogCloseButton  ? "close"
                                                             : nullptr;
  if (!name) return QApplication::style()->standardIcon(icon);
  QIcon result;
  // Each size adds one file. For example, Close at 32 reads standardbutton-close-32.png, and QIcon
  // chooses among the three for other sizes.
  for (int size : {16, 32, 128})
    result.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-%1-%2.png")
                       .arg(QLatin1String(name))
                       .arg(size),
                   QSize(size, size));
  return result;
}

}  // namespace platform
