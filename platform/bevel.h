// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bevel: a raised or sunken frame and nothing else. What the window draws
// shows through it, and the mouse passes it by.

#include <QFrame>
#include <QRect>
#include <QString>

namespace platform {

QFrame* MakeBevel(QWidget* parent, const QString& name, const QRect& geometry, QFrame::Shadow shadow);

}  // namespace platform
