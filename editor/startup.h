// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teachers' test editor's start-up, up to but not including the message
// loop.

#include <QStringList>

class QWidget;

namespace editor {

// Names the application, sets the kit's font, and shows the editor's window
// with the files opened one after another (the last stays open; a new test
// when none is given or none could be read). The window deletes itself when
// closed.
QWidget* StartKvartoTestEditor(const QStringList& files);

}  // namespace editor
