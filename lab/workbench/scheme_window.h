// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The structural scheme window: the block diagram of the second-order
// recursive filter in direct form. The diagram shows no values; it depends
// only on the size of the bevel it is drawn in.

#include "platform/canvas.h"

#include <QDialog>
#include <QImage>

class QFrame;
class QPushButton;

namespace lab {

// Corners of a rectangle as the canvas takes them (right and bottom left out).
struct Corners {
  int x1, y1, x2, y2;
  bool operator==(const Corners&) const = default;
};

// A stretch of one coordinate, both ends drawn.
struct Span {
  int from, to;
  bool operator==(const Span&) const = default;
};

// The measures of the diagram, taken from the inner bevel's size.
struct SchemeMeasures {
  int X = 0;  // the delay line's x, the bevel's horizontal centre
  int Q = 0;  // distance between the three rows
  int T = 0;  // unit of the delay boxes and of the labels' offsets

  static SchemeMeasures FromBevel(int width, int height);
  // Row k = 0, 1, 2 (input, one delay, two delays).
  int Row(int k) const { return 90 + k * Q; }
  // Delay box k = 0 (upper) or 1 (lower).
  Corners DelayBox(int k) const;
  // Piece k = 0, 1, 2 of the delay line on x = X, in y. The last ends at
  // 6T below the upper row, which falls short of the lower row at 2Q.
  Span DelayPiece(int k) const;
};

// Draws the diagram in its fixed order. The cream rectangle's outline is
// drawn with whatever pen the canvas holds when called, so a canvas that
// drew the diagram before outlines it with the diagram's blue pen.
void DrawScheme(platform::Canvas& canvas, const SchemeMeasures& m);

class SchemeWindow : public QDialog {
  Q_OBJECT

 public:
  // A fresh window, owned by `owner` (the main window) and hidden, not
  // freed, when closed. Show it with exec().
  explicit SchemeWindow(QWidget* owner);

  // Draws the diagram onto the window's picture with the window's canvas.
  void DrawDiagram();
  // "Закрыть": closes with the result Accepted.
  void CloseScheme() { accept(); }

  // What the paints have drawn so far, before the bevels go on top, in the
  // screen's device pixels.
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFrame* Bevel1;
  QFrame* Bevel2;
  QPushButton* Button1;
  QImage picture_;
  // One canvas for the window's life: its pen carries over from one paint
  // to the next.
  platform::Canvas canvas_;
};

}  // namespace lab
