// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/scheme_window.h"

#include "platform/bevel.h"
#include "platform/desktop.h"
#include "platform/palette.h"
#include "platform/window_frame.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace lab {
namespace {

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 366;
const QColor kSilver(192, 192, 192);
const QColor kCream(255, 251, 240);
const QColor kBlue(0, 0, 255);
// 16 and 8 points on the 96-dpi desktop the diagram was laid out on.
constexpr int kLargeTextPixels = 21;
constexpr int kSmallTextPixels = 11;

void SetTextPixels(platform::Canvas& c, int pixels) {
  QFont font = c.Font();
  font.setPixelSize(pixels);
  c.SetFont(font);
}

}  // namespace

SchemeMeasures SchemeMeasures::FromBevel(int width, int height) {
  SchemeMeasures m;
  m.X = width / 2 + 10;
  m.Q = height / 4;
  m.T = m.Q / 3;
  return m;
}

Corners SchemeMeasures::DelayBox(int k) const {
  const int top = 90 + (3 * k + 1) * T - 3, bottom = 90 + (3 * k + 2) * T + 3;
  return {X - T, top, X + T, bottom};
}

Span SchemeMeasures::DelayPiece(int k) const {
  switch (k) {
    case 0:
      return {90, 90 + T - 3};
    case 1:
      return {90 + 2 * T + 3, 90 + 4 * T - 3};
    default:
      return {90 + 5 * T + 3, 90 + 6 * T};
  }
}

void DrawScheme(platform::Canvas& c, const SchemeMeasures& m) {
  const int X = m.X, T = m.T, y1 = m.Row(1), y2 = m.Row(2);
  auto line = [&c](int xa, int ya, int xb, int yb) {
    c.MoveTo(xa, ya);
    c.LineTo(xb, yb);
  };
  auto polyline = [&c](std::vector<QPoint> points) { c.Polyline(points); };

  // The field, outlined with the pen the canvas already holds.
  c.SetBrushColor(kCream);
  c.Rectangle(10, 10, 624, 328);

  // Branch dots where the delay line meets the rows.
  c.SetPenColor(kBlue);
  c.SetPenWidth(10);
  for (int k = 0; k < 3; ++k) c.Ellipse(X + 1, m.Row(k) + 1, X - 1, m.Row(k) - 1);

  c.SetPenWidth(3);
  // Input and output adders.
  c.Ellipse(X - 240, 50, X - 160, 130);
  c.Ellipse(X + 240, 50, X + 160, 130);

  // Forward multipliers b0, b1, b2, pointing right.
  for (int k = 0; k < 3; ++k) {
    const int y = m.Row(k);
    polyline({{X + 120, y}, {X + 60, y - 30}, {X + 60, y + 30}, {X + 120, y}});
    line(X + 60, y, X + 45, y - 5);
    line(X + 60, y, X + 45, y + 5);
  }
  // Feedback multipliers a1, a2, pointing left.
  for (int k = 1; k < 3; ++k) {
    const int y = m.Row(k);
    polyline({{X - 120, y}, {X - 60, y - 30}, {X - 60, y + 30}, {X - 120, y}});
    line(X - 60, y, X - 45, y - 5);
    line(X - 60, y, X - 45, y + 5);
  }

  // Upper row: input arrow, the input adder's plus bar, the signal to b0,
  // b0 into the output adder, its plus bar, the output arrow.
  polyline({{X - 290, 90}, {X - 240, 90}, {X - 255, 95}});
  line(X - 240, 90, X - 255, 85);
  line(X - 220, 90, X - 180, 90);
  line(X - 160, 90, X + 60, 90);
  polyline({{X + 120, 90}, {X + 160, 90}, {X + 145, 95}});
  line(X + 160, 90, X + 145, 85);
  line(X + 180, 90, X + 220, 90);
  polyline({{X + 240, 90}, {X + 290, 90}, {X + 275, 95}});
  line(X + 290, 90, X + 275, 85);

  // Lower row.
  line(X - 200, y2, X - 120, y2);
  line(X - 60, y2, X + 60, y2);
  line(X + 120, y2, X + 200, y2);

  // Middle row, its feedback rising into the input adder and its forward
  // path into the output adder.
  line(X - 182, 124, X - 180, 140);
  line(X - 182, 124, X - 170, 135);
  line(X - 182, 124, X - 160, y1);
  line(X - 160, y1, X - 120, y1);
  line(X - 60, y1, X + 60, y1);
  polyline({{X + 120, y1}, {X + 160, y1}, {X + 182, 124}, {X + 180, 140}});
  line(X + 182, 124, X + 170, 135);

  // The lower row rises into both adders; then their vertical plus bars.
  polyline({{X + 200, y2}, {X + 200, 130}, {X + 205, 145}});
  line(X + 200, 130, X + 195, 145);
  line(X + 200, 110, X + 200, 70);
  polyline({{X - 200, y2}, {X - 200, 130}, {X - 205, 145}});
  line(X - 200, 130, X - 195, 145);
  line(X - 200, 110, X - 200, 70);

  // The delay line, broken where the boxes go.
  for (int k = 0; k < 3; ++k) {
    const Span piece = m.DelayPiece(k);
    line(X, piece.from, X, piece.to);
  }
  for (int k = 0; k < 2; ++k) {
    const Corners box = m.DelayBox(k);
    c.Rectangle(box.x1, box.y1, box.x2, box.y2);
  }

  SetTextPixels(c, kLargeTextPixels);
  c.TextOut(X - 87, 78 + 3 * T, QStringLiteral("a1"));
  c.TextOut(X - 87, 79 + 6 * T, QStringLiteral("a2"));
  c.TextOut(X + 70, 78, QStringLiteral("b0"));
  c.TextOut(X + 70, 78 + 3 * T, QStringLiteral("b1"));
  c.TextOut(X + 70, 80 + 6 * T, QStringLiteral("b2"));
  c.TextOut(X - 290, 100, QStringLiteral("x(n)"));
  c.TextOut(X + 256, 100, QStringLiteral("y(n)"));
  c.TextOut(X - 9, 91 + T, QStringLiteral("Z"));
  c.TextOut(X - 9, 91 + 4 * T, QStringLiteral("Z"));

  SetTextPixels(c, kSmallTextPixels);
  c.TextOut(X + 7, 90 + T, QStringLiteral("-1"));
  c.TextOut(X + 7, 90 + 4 * T, QStringLiteral("-1"));
}

SchemeWindow::SchemeWindow(QWidget* owner)
    : QDialog(owner), picture_(kClientWidth, kClientHeight, QImage::Format_RGB32), canvas_(&picture_, QPoint(0, 0)) {
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(QStringLiteral("  Структурная схема цифрового фильтра"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, kSilver);
  setPalette(silver);
  picture_.fill(kSilver);

  Bevel1 = platform::MakeBevel(this, QStringLiteral("Bevel1"), QRect(8, 8, 618, 322), QFrame::Raised);
  Bevel2 = platform::MakeBevel(this, QStringLiteral("Bevel2"), QRect(10, 10, 614, 318), QFrame::Sunken);

  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(551, 336, 75, 25);
  Button1->setDefault(true);
  Button1->setFocus();
  connect(Button1, &QPushButton::clicked, this, &SchemeWindow::CloseScheme);

  // The canvas starts with the window's font and text colour; the diagram
  // changes only the size.
  canvas_.SetFont(font());
  canvas_.SetTextColor(platform::palette::kBlack);

  // Centred on the desktop, not on the owner.
  platform::CentreOnDesktop(*this);
  // Minimised, this modal window would take the whole program with it.
  platform::UseCloseOnlyFrame(this);
}

void SchemeWindow::DrawDiagram() { DrawScheme(canvas_, SchemeMeasures::FromBevel(Bevel2->width(), Bevel2->height())); }

// Every paint erases to the window's colour and draws the whole diagram, as
// the desktop does for a window with a paint handler; the bevels, being
// child frames, go on top.
// The picture has the screen's device pixels, so the diagram stays sharp at
// any scale.
void SchemeWindow::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (picture_.devicePixelRatio() != ratio) {
    // Assigned in place: the canvas keeps pointing at it.
    picture_ = QImage(static_cast<int>(std::ceil(kClientWidth * ratio - 0.5)),
                      static_cast<int>(std::ceil(kClientHeight * ratio - 0.5)), QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
  }
  picture_.fill(kSilver);
  DrawDiagram();
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.drawImage(QPointF(0, 0), picture_);
}

}  // namespace lab
