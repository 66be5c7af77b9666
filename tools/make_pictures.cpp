// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the lab program's two pictures, the welcome screen's background
// (welcome.jpg, 1024 x 768) and the about picture (about.jpg, 339 x 435),
// into the folder named on the command line, from the source folder:
//
//   build/tools/make_pictures lab/shell/pictures
//
// The JPEG files are kept in the repository in that folder, compiled into the
// lab program from there; run this again only when the artwork changes. The welcome screen puts white and yellow
// labels over its picture: the greeting and the title across the top third,
// the registration fields in a column in the middle, the department's name
// at the bottom. The drawing keeps those places calm and dark and puts the
// filter figures at the sides.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// The filter the figures show: a complex pole pair at radius 0.85, ±40°.
constexpr double kPoleRadius = 0.85;
constexpr double kPoleAngle = 40.0 * std::numbers::pi / 180.0;

const QColor kNavyTop(10, 22, 52);
const QColor kNavyBottom(24, 52, 96);
const QColor kLine(150, 200, 255);   // thin light-blue strokes
const QColor kCurve(255, 214, 110);  // warm accent of the response curve
const QColor kPole(255, 140, 120);

QColor WithAlpha(QColor colour, int alpha) {
  colour.setAlpha(alpha);
  return colour;
}

// |H| of 1 / (1 − a1·z⁻¹ − a2·z⁻²) at ωT, for the pole pair above.
double Amplitude(double omega) {
  const double a1 = 2 * kPoleRadius * std::cos(kPoleAngle);
  const double a2 = -kPoleRadius * kPoleRadius;
  const std::complex<double> z1 = std::polar(1.0, -omega);
  return 1.0 / std::abs(1.0 - a1 * z1 - a2 * z1 * z1);
}

void FillBackground(QPainter& painter, const QRectF& area) {
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, kNavyTop);
  gradient.setColorAt(1, kNavyBottom);
  painter.fillRect(area, gradient);
}

// Faint graph paper; every fifth line a little brighter.
void DrawGrid(QPainter& painter, const QRectF& area, double step) {
  int index = 0;
  for (double x = area.left(); x <= area.right(); x += step, ++index) {
    painter.setPen(QPen(WithAlpha(kLine, index % 5 == 0 ? 26 : 12), 1));
    painter.drawLine(QPointF(x + 0.5, area.top()), QPointF(x + 0.5, area.bottom()));
  }
  index = 0;
  for (double y = area.top(); y <= area.bottom(); y += step, ++index) {
    painter.setPen(QPen(WithAlpha(kLine, index % 5 == 0 ? 26 : 12), 1));
    painter.drawLine(QPointF(area.left(), y + 0.5), QPointF(area.right(), y + 0.5));
  }
}

void DrawCross(QPainter& painter, QPointF centre, double half) {
  painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
  painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// The z-plane: axes, the unit circle and the two poles as crosses.
void DrawZPlane(QPainter& painter, QPointF centre, double radius, int alpha, bool labels) {
  const double reach = radius * 1.3;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(WithAlpha(kLine, alpha / 2), 1));
  painter.drawLine(centre - QPointF(reach, 0), centre + QPointF(reach, 0));
  painter.drawLine(centre - QPointF(0, reach), centre + QPointF(0, reach));
  painter.setPen(QPen(WithAlpha(kLine, alpha), 1.5));
  painter.drawEllipse(centre, radius, radius);
  // Radius and angle of the upper pole, dashed.
  const QPointF pole =
      centre + QPointF(radius * kPoleRadius * std::cos(kPoleAngle), -radius * kPoleRadius * std::sin(kPoleAngle));
  painter.setPen(QPen(WithAlpha(kLine, alpha / 2), 1, Qt::DashLine));
  painter.drawLine(centre, pole);
  painter.setPen(QPen(WithAlpha(kPole, alpha + 40 > 255 ? 255 : alpha + 40), 2));
  const double half = std::max(4.0, radius * 0.07);
  DrawCross(painter, pole, half);
  DrawCross(painter, QPointF(pole.x(), 2 * centre.y() - pole.y()), half);
  if (labels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(9, static_cast<int>(radius * 0.13)));
    painter.setFont(font);
    painter.setPen(WithAlpha(kLine, alpha));
    const QString re = QStringLiteral("Re z");
    painter.drawText(centre + QPointF(radius + 3, font.pixelSize() + 3), re);
    painter.drawText(centre + QPointF(5, -reach + font.pixelSize()), QStringLiteral("Im z"));
  }
}

// The amplitude response over ωT from 0 to 360°, scaled to its peak, with
// thin axes; the area under the curve is tinted.
void DrawAmplitude(QPainter& painter, const QRectF& box, int alpha) {
  double peak = 0;
  constexpr int kSteps = 360;
  for (int k = 0; k <= kSteps; ++k) peak = std::max(peak, Amplitude(k * 2 * std::numbers::pi / kSteps));
  QPainterPath curve;
  for (int k = 0; k <= kSteps; ++k) {
    const double x = box.left() + box.width() * k / kSteps;
    const double y = box.bottom() - box.height() * Amplitude(k * 2 * std::numbers::pi / kSteps) / peak;
    if (k == 0) {
      curve.moveTo(x, y);
    } else {
      curve.lineTo(x, y);
    }
  }
  QPainterPath area = curve;
  area.lineTo(box.bottomRight());
  area.lineTo(box.bottomLeft());
  area.closeSubpath();
  painter.fillPath(area, WithAlpha(kCurve, alpha / 6));
  painter.setPen(QPen(WithAlpha(kLine, alpha / 2), 1));
  painter.drawLine(box.bottomLeft(), box.bottomRight() + QPointF(8, 0));
  painter.drawLine(box.bottomLeft(), box.topLeft() - QPointF(0, 8));
  // The pole angle and its mirror, where the peaks stand.
  painter.setPen(QPen(WithAlpha(kLine, alpha / 3), 1, Qt::DashLine));
  for (const double angle : {kPoleAngle, 2 * std::numbers::pi - kPoleAngle}) {
    const double x = box.left() + box.width() * angle / (2 * std::numbers::pi);
    painter.drawLine(QPointF(x, box.bottom()), QPointF(x, box.top()));
  }
  painter.setPen(QPen(WithAlpha(kCurve, alpha), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(curve);
}

// The impulse response as stems: a decaying oscillation.
void DrawImpulse(QPainter& painter, const QRectF& box, int samples, int alpha) {
  const double a1 = 2 * kPoleRadius * std::cos(kPoleAngle);
  const double a2 = -kPoleRadius * kPoleRadius;
  double previous = 0;
  double beforePrevious = 0;
  const double middle = box.center().y();
  painter.setPen(QPen(WithAlpha(kLine, alpha / 2), 1));
  painter.drawLine(QPointF(box.left(), middle), QPointF(box.right(), middle));
  for (int n = 0; n < samples; ++n) {
    const double h = (n == 0 ? 1.0 : 0.0) + a1 * previous + a2 * beforePrevious;
    beforePrevious = previous;
    previous = h;
    const double x = box.left() + box.width() * (n + 0.5) / samples;
    const QPointF tip(x, middle - h * box.height() / 2 / 1.6);
    painter.setPen(QPen(WithAlpha(kLine, alpha), 1));
    painter.drawLine(QPointF(x, middle), tip);
    painter.setBrush(WithAlpha(kCurve, alpha));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(tip, 2.2, 2.2);
  }
}

QImage DrawWelcome() {
  QImage image(1024, 768, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF whole(image.rect());
  FillBackground(painter, whole);
  DrawGrid(painter, whole, 32);

  // A soft glow behind the greeting and the title.
  QRadialGradient glow(QPointF(512, 200), 420);
  glow.setColorAt(0, QColor(60, 100, 170, 70));
  glow.setColorAt(1, QColor(60, 100, 170, 0));
  painter.fillRect(whole, glow);

  // Thin rules framing the title band.
  painter.setPen(QPen(WithAlpha(kCurve, 90), 1));
  painter.drawLine(QPointF(160, 132.5), QPointF(864, 132.5));
  painter.drawLine(QPointF(160, 266.5), QPointF(864, 266.5));

  // A calm, slightly darker field behind the registration column.
  QPainterPath field;
  field.addRoundedRect(QRectF(336, 284, 352, 300), 14, 14);
  painter.fillPath(field, QColor(4, 12, 32, 110));
  painter.setPen(QPen(WithAlpha(kLine, 60), 1));
  painter.drawPath(field);

  // The filter figures at the sides.
  DrawZPlane(painter, QPointF(172, 440), 105, 120, true);
  DrawAmplitude(painter, QRectF(736, 340, 240, 170), 130);

  // A row of impulse-response stems above the department's name.
  DrawImpulse(painter, QRectF(112, 608, 800, 70), 36, 80);

  // Corner marks, like a drawing sheet's.
  painter.setPen(QPen(WithAlpha(kLine, 70), 1));
  for (const QPointF corner : {QPointF(24, 24), QPointF(1000, 24), QPointF(24, 744), QPointF(1000, 744)}) {
    const double dx = corner.x() < 512 ? 1 : -1;
    const double dy = corner.y() < 384 ? 1 : -1;
    painter.drawLine(corner, corner + QPointF(40 * dx, 0));
    painter.drawLine(corner, corner + QPointF(0, 40 * dy));
  }
  return image;
}

void DrawCentredText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour) {
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

QFont Font(int pixelSize, bool bold, const QString& family = QStringLiteral("DejaVu Sans")) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QImage DrawAbout() {
  QImage image(339, 435, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF whole(image.rect());
  FillBackground(painter, whole);
  DrawGrid(painter, whole, 16);
  painter.setPen(QPen(WithAlpha(kLine, 110), 1));
  painter.drawRect(whole.adjusted(6.5, 6.5, -7.5, -7.5));

  DrawCentredText(painter, QRectF(10, 22, 319, 40), QStringLiteral("KvartoWXP"), Font(30, true), Qt::white);
  DrawCentredText(painter, QRectF(22, 66, 295, 56), QStringLiteral("Анализ и эмпирический синтез ЦФ 1 и 2 порядка"),
                  Font(16, true), kCurve);
  painter.setPen(QPen(WithAlpha(kLine, 80), 1));
  painter.drawLine(QPointF(40, 134.5), QPointF(299, 134.5));

  DrawZPlane(painter, QPointF(86, 212), 54, 200, true);
  DrawAmplitude(painter, QRectF(176, 164, 136, 96), 220);
  DrawCentredText(painter, QRectF(166, 264, 156, 16), QStringLiteral("|H|,  ωT = 0…360°"), Font(10, false),
                  WithAlpha(kLine, 220));

  DrawCentredText(painter, QRectF(14, 298, 311, 22),
                  QStringLiteral("H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 − a1·z⁻¹ − a2·z⁻²)"), Font(11, false),
                  QColor(225, 235, 250));
  DrawImpulse(painter, QRectF(40, 326, 259, 40), 30, 150);

  DrawCentredText(painter, QRectF(10, 374, 319, 18), QStringLiteral("Лабораторная работа № 14"), Font(12, false),
                  QColor(225, 235, 250));
  DrawCentredText(painter, QRectF(10, 392, 319, 18), QStringLiteral("Версия 1.0 для Linux"), Font(12, false),
                  QColor(225, 235, 250));
  DrawCentredText(painter, QRectF(10, 411, 319, 14), QStringLiteral("щелчок или любая клавиша закрывает окно"),
                  Font(9, false), WithAlpha(kLine, 160));
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "JPG", 90)) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool saved = Save(DrawWelcome(), folder + QStringLiteral("/welcome.jpg")) &&
                     Save(DrawAbout(), folder + QStringLiteral("/about.jpg"));
  return saved ? 0 : 1;
}
