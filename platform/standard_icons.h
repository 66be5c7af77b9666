// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog icons of the programs' buttons, always Qt's own pictures. The
// style would first look each up in the desktop's icon theme: reading the
// theme's index costs a program's first frame 8 to 20 ms, and where the
// theme has no such icon (as here) the style ends with these very pictures.
// Taking them straight gives the kit one look on every desktop.

#include <QIcon>
#include <QStyle>

namespace platform {

// Qt's own picture of `icon` in all its sizes, for the OK, Cancel and Close
// buttons; any other icon as the application's style gives it.
QIcon StandardIcon(QStyle::StandardPixmap icon);

}  // namespace platform
