// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paint boxes draw on their parent's surface: every paint box of one parent
// shares one off-screen image the size of the parent, so two boxes laid on
// the same rectangle show one picture. A paint box keeps nothing of its own;
// Refresh() clears its rectangle of the shared image to the background.
// The shared image has the device pixel ratio of the parent's screen, so
// what is drawn is sharp at any scale.

#include "platform/canvas.h"

#include <QImage>
#include <QWidget>

namespace platform {

class PaintSurface;

class PaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PaintBox(QWidget* parent);

  // A canvas in this box's coordinates, drawing onto the shared image.
  Canvas GetCanvas();
  // Clears the box's rectangle of the shared image to the background colour
  // and repaints at once.
  void Refresh();
  // The shared image, in device pixels (for tests and screenshots).
  const QImage& SurfaceImage() const;
  QColor Background() const;

 signals:
  void mousePressed(Qt::MouseButton button, int x, int y);
  void mouseMoved(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  PaintSurface* surface_;
};

}  // namespace platform
