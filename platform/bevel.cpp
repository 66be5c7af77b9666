// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bevel.h"

namespace platform {

// Builds a one-pixel panel frame as a child of `parent`, which owns it, placed at `geometry` in
// the parent's coordinates.
QFrame* MakeBevel(QWidget* parent, const QString& name, const QRect& geometry, QFrame::Shadow shadow) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(name);
  bevel->setFrameStyle(QFrame::Panel | shadow);
  bevel->setLineWidth(1);
  bevel->setGeometry(geometry);
  // Mouse events pass through to whatever lies beneath the bevel.
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

}  // namespace platform
