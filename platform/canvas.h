// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface with the semantics the programs' figures were designed
// for: a current position, lines that leave out their end point, shapes in
// bounding rectangles (right and bottom edges excluded), a pen that either
// copies or masks (bitwise AND with what is already there), and opaque text
// placed by its top-left corner. An image with a device pixel ratio above 1
// gets the same figure at its resolution: the same pixels, each made of
// device pixels, and text rendered at that resolution.

#include "platform/palette.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPainterPath;

namespace platform {

enum class PenMode { Copy, Mask };
// A clear brush leaves the inside of rectangles and ellipses as it is.
enum class BrushStyle { Solid, Clear };

class Canvas {
 public:
  // Draws onto `image` with the canvas origin at `origin` in the image.
  // `changed` learns every image rectangle that was drawn on.
  Canvas(QImage* image, QPoint origin, std::function<void(const QRect&)> changed = {});

  void SetPenColor(const QColor& color) { penColor_ = color; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  void SetPenMode(PenMode mode) { penMode_ = mode; }
  void SetBrushColor(const QColor& color) { brushColor_ = color; }
  void SetBrushStyle(BrushStyle style) { brushStyle_ = style; }
  void SetFont(const QFont& font) { font_ = font; }
  void SetTextColor(const QColor& color) { textColor_ = color; }
  QColor PenColor() const { return penColor_; }
  PenMode Mode() const { return penMode_; }
  const QFont& Font() const { return font_; }

  void MoveTo(int x, int y);
  // From the current position to (x, y), without the pixel at (x, y).
  void LineTo(int x, int y);
  void Polyline(const std::vector<QPoint>& points);
  // Outline with the pen, inside filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  // Part of the ellipse in the rectangle, counter-clockwise from where the
  // ray from its centre through (x3, y3) meets it to where the ray through
  // (x4, y4) does.
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void FillRect(const QRect& rect, const QColor& color);
  // Text with its top-left corner at (x, y) on an opaque brush background.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;

  // The image's device pixels per logical pixel.
  qreal Ratio() const;
  // The first device pixel of logical image column or row `logical` (the
  // one after the last of `logical` − 1).
  int DeviceEdge(int logical) const;
  // The device pixels of a rectangle of logical pixels in canvas coordinates.
  QRect DeviceRect(const QRect& rect) const;

 private:
  void PlotPixel(int x, int y);
  void PlotDevice(int x, int y, QRgb colour, bool mask);
  void FillDevice(const QRect& rect, QRgb colour, bool mask);
  void ThinLine(QPoint from, QPoint to);
  void FillStroke(const QPainterPath& centreLine, Qt::PenCapStyle cap);
  void Touched(const QRect& rect);
  void PreparePainter(QPainter& painter, bool withPen, bool withBrush) const;

  QImage* image_;
  QPoint origin_;
  std::function<void(const QRect&)> changed_;
  QColor penColor_ = platform::palette::kBlack;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  QColor brushColor_ = platform::palette::kWhite;
  BrushStyle brushStyle_ = BrushStyle::Solid;
  QColor textColor_ = platform::palette::kBlack;
  QFont font_;
  QPoint position_;
};

}  // namespace platform
