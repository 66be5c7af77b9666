#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <utility>

namespace platform {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);

QImage Blank(QRgb colour = kWhite) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

std::set<std::pair<int, int>> PixelsNot(const QImage& image, QRgb background) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) pixels.insert({x, y});
  return pixels;
}

TEST(CanvasLine, LeavesOutItsEndPoint) {
  QImage image = Blank();
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetPenColor(Qt::black);
  canvas.MoveTo(2, 5);
  canvas.LineTo(9, 5);
  std::set<std::pair<int, int>> expected;
  for (int x = 2; x < 9; ++x) expected.insert({x, 5});
  EXPECT_EQ(PixelsNot(image, kWhite), expected);
}

struct LineCase {
  QPoint from, to;
  int pixels;
};

class CanvasLineLength : public ::testing::TestWithParam<LineCase> {};

TEST_P(CanvasLineLength, CoversTheLongerSpanWithoutTheEnd) {
  const LineCase& c = GetParam();
  QImage image = Blank();
  Canvas canvas(&image, QPoint(0, 0));
  canvas.MoveTo(c.from.x(), c.from.y());
  canvas.LineTo(c.to.x(), c.to.y());
  const auto pixels = PixelsNot(image, kWhite);
  EXPECT_EQ(static_cast<int>(pixels.size()), c.pixels);
  EXPECT_EQ(pixels.count({c.to.x(), c.to.y()}), 0u);
  if (c.pixels > 0) {
    EXPECT_EQ(pixels.count({c.from.x(), c.from.y()}), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CanvasLineLength,
                         ::testing::Values(LineCase{{5, 5}, {5, 5}, 0}, LineCase{{10, 3}, {10, 20}, 17},
                                           LineCase{{20, 20}, {3, 20}, 17}, LineCase{{3, 3}, {13, 8}, 10},
                                           LineCase{{13, 8}, {3, 3}, 10}, LineCase{{30, 2}, {20, 12}, 10}));

TEST(CanvasMask, AndsThePenWithWhatIsThere) {
  QImage image = Blank(qRgb(0xd4, 0xd0, 0xc8));
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetPenMode(PenMode::Mask);
  canvas.SetPenColor(QColor(0xff, 0x00, 0xff));
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  EXPECT_EQ(image.pixel(0, 0), qRgb(0xd4, 0x00, 0xc8));
  // Black masked over anything stays black.
  canvas.SetPenColor(Qt::black);
  canvas.MoveTo(0, 1);
  canvas.LineTo(3, 1);
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
}

TEST(CanvasMask, FillWithTheBackgroundBrushLeavesTheBackground) {
  const QRgb face = qRgb(0xd4, 0xd0, 0xc8);
  QImage image = Blank(face);
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetPenMode(PenMode::Mask);
  canvas.SetBrushColor(QColor(face));
  canvas.SetPenColor(Qt::black);
  canvas.Ellipse(5, 5, 25, 25);
  EXPECT_EQ(image.pixel(15, 15), face);
  EXPECT_EQ(image.pixel(15, 5), qRgb(0, 0, 0));
}

TEST(CanvasOrigin, ShiftsEveryDrawingIntoTheImage) {
  QImage image = Blank();
  Canvas canvas(&image, QPoint(10, 4));
  canvas.MoveTo(0, 0);
  canvas.LineTo(1, 0);
  EXPECT_EQ(PixelsNot(image, kWhite), (std::set<std::pair<int, int>>{{10, 4}}));
}

TEST(CanvasClip, DrawingOutsideTheImageIsDropped) {
  QImage image = Blank();
  Canvas canvas(&image, QPoint(0, 0));
  canvas.MoveTo(-100, -100);
  canvas.LineTo(1000, 1000);
  canvas.TextOut(-50, 500, QStringLiteral("x"));
  SUCCEED();
}

TEST(CanvasText, PaintsAnOpaqueBoxFromTheTopLeftCorner) {
  QImage image = Blank();
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetBrushColor(QColor(0, 255, 0));
  canvas.TextOut(4, 6, QStringLiteral("-1"));
  EXPECT_EQ(image.pixel(4, 6), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(3, 6), kWhite);
  EXPECT_EQ(image.pixel(4, 5), kWhite);
}

TEST(CanvasArc, RunsCounterClockwiseBetweenTheRays) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(kWhite);
  Canvas canvas(&image, QPoint(0, 0));
  // From the ray to the right round over the top to the ray to the left:
  // the upper half only.
  canvas.Arc(10, 10, 90, 90, 100, 50, 0, 50);
  bool upper = false, lower = false;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (image.pixel(x, y) != kWhite) (y < 45 ? upper : lower) |= y < 45 || y > 55;
  EXPECT_TRUE(upper);
  EXPECT_FALSE(lower);
}

}  // namespace
}  // namespace platform
