// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paint_box.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace platform {

// The parent's shared image; grows with the parent and keeps what was drawn.
class PaintSurface : public QObject {
 public:
  explicit PaintSurface(QWidget* host) : QObject(host), host_(host) {
    setObjectName(QStringLiteral("platform_PaintSurface"));
    Fit();
    host->installEventFilter(this);
  }

  static PaintSurface* Of(QWidget* host) {
    for (QObject* child : host->children())
      if (auto* surface = dynamic_cast<PaintSurface*>(child)) return surface;
    return new PaintSurface(host);
  }

  QImage image;
  QColor Background() const { return host_->palette().color(QPalette::Window); }

  // The parent's size in device pixels of its screen, so the figure is
  // drawn at the screen's resolution rather than scaled up from 1×.
  void Fit() {
    const qreal ratio = host_->devicePixelRatioF();
    const QSize logical = host_->size().expandedTo(QSize(1, 1));
    const QSize size(static_cast<int>(std::ceil(logical.width() * ratio - 0.5)),
                     static_cast<int>(std::ceil(logical.height() * ratio - 0.5)));
    if (image.size() == size && image.devicePixelRatio() == ratio) return;
    QImage grown(size, QImage::Format_RGB32);
    grown.setDevicePixelRatio(ratio);
    grown.fill(Background());
    if (!image.isNull()) {
      // Kept until redrawn; after a change of screen scaled to the new one.
      QPainter painter(&grown);
      painter.drawImage(0, 0, image);
    }
    image = std::move(grown);
  }

  void Changed(const QRect& rect) {
    for (QObject* child : host_->children())
      if (auto* box = qobject_cast<PaintBox*>(child)) {
        const QRect local = rect.intersected(box->geometry()).translated(-box->pos());
        if (!local.isEmpty()) box->update(local);
      }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == host_ && event->type() == QEvent::Resize) Fit();
    return false;
  }

 private:
  QWidget* host_;
};

PaintBox::PaintBox(QWidget* parent) : QWidget(parent), surface_(PaintSurface::Of(parent)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

Canvas PaintBox::GetCanvas() {
  surface_->Fit();
  PaintSurface* surface = surface_;
  return Canvas(&surface_->image, pos(), [surface](const QRect& rect) { surface->Changed(rect); });
}

void PaintBox::Refresh() {
  GetCanvas().FillRect(rect(), surface_->Background());
  repaint();
}

const QImage& PaintBox::SurfaceImage() const { return surface_->image; }
QColor PaintBox::Background() const { return surface_->Background(); }

void PaintBox::paintEvent(QPaintEvent* event) {
  // Device pixel for device pixel: the shared image has the screen's ratio.
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.drawImage(QPointF(-pos()), surface_->image);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit mousePressed(event->button(), p.x(), p.y());
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit mouseMoved(p.x(), p.y());
}

}  // namespace platform
