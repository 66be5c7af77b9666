#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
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

const QRgb kPen = qRgb(0, 0, 255);
const QRgb kBrush = qRgb(255, 251, 240);

// The colours along one row of the image, from x = 0, as a string: '.' the
// background, 'P' the pen, 'b' the brush.
std::string Row(const QImage& image, int y) {
  std::string row;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb p = image.pixel(x, y);
    row += p == kPen ? 'P' : p == kBrush ? 'b' : p == kWhite ? '.' : '?';
  }
  return row;
}

std::string Runs(std::initializer_list<std::pair<char, int>> runs) {
  std::string row;
  for (const auto& [c, n] : runs) row.append(static_cast<size_t>(n), c);
  return row;
}

Canvas WidePen(QImage* image, int width) {
  Canvas canvas(image, QPoint(0, 0));
  canvas.SetPenColor(QColor(kPen));
  canvas.SetBrushColor(QColor(kBrush));
  canvas.SetPenWidth(width);
  return canvas;
}

struct RectangleCase {
  int width;
  std::string middleRow;  // row y = 30 of Rectangle(20, 20, 40, 40) in a 60-pixel image
};

class CanvasRectangleOutline : public ::testing::TestWithParam<RectangleCase> {};

// The thin outline runs on pixels 20 and 39 (the right edge left out); a
// wide pen is centred on them, the brush fills what the pen leaves inside.
TEST_P(CanvasRectangleOutline, CentresItsPenOnTheThinOutline) {
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(kWhite);
  Canvas canvas = WidePen(&image, GetParam().width);
  canvas.Rectangle(20, 20, 40, 40);
  EXPECT_EQ(Row(image, 30), GetParam().middleRow);
}

INSTANTIATE_TEST_SUITE_P(
    PenWidths, CanvasRectangleOutline,
    ::testing::Values(RectangleCase{1, Runs({{'.', 20}, {'P', 1}, {'b', 18}, {'P', 1}, {'.', 20}})},
                      RectangleCase{3, Runs({{'.', 19}, {'P', 3}, {'b', 16}, {'P', 3}, {'.', 19}})},
                      RectangleCase{10, Runs({{'.', 15}, {'P', 10}, {'b', 9}, {'P', 10}, {'.', 16}})}));

TEST(CanvasRectangle, WithAThinPenLeavesOutTheRightAndBottomEdges) {
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(kWhite);
  Canvas canvas = WidePen(&image, 1);
  canvas.Rectangle(20, 20, 40, 40);
  EXPECT_EQ(Row(image, 20), Runs({{'.', 20}, {'P', 20}, {'.', 20}}));
  EXPECT_EQ(Row(image, 39), Runs({{'.', 20}, {'P', 20}, {'.', 20}}));
  EXPECT_EQ(Row(image, 40), std::string(60, '.'));
}

TEST(CanvasEllipse, AWidePenIsCentredOnTheThinOutline) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(kWhite);
  Canvas canvas = WidePen(&image, 3);
  // Outline pixels 10 and 89, the pen one pixel either side of them.
  canvas.Ellipse(10, 10, 90, 90);
  EXPECT_EQ(Row(image, 50), Runs({{'.', 9}, {'P', 3}, {'b', 76}, {'P', 3}, {'.', 9}}));
}

// A small marker drawn as an ellipse round one pixel with a pen far wider
// than the ellipse must come out solid, not as a ring with a hole.
TEST(CanvasEllipse, AWidePenRoundATinyEllipseGivesAFilledDot) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(kWhite);
  Canvas canvas = WidePen(&image, 10);
  canvas.Ellipse(51, 51, 49, 49);
  const auto drawn = PixelsNot(image, kWhite);
  int left = 100, right = -1, top = 100, bottom = -1;
  for (const auto& [x, y] : drawn) {
    EXPECT_EQ(image.pixel(x, y), kPen) << x << "," << y;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  EXPECT_EQ(right - left + 1, 10);
  EXPECT_EQ(bottom - top + 1, 10);
  // Solid: every pixel within four of the middle is the pen's.
  for (int y = 46; y <= 53; ++y)
    for (int x = 46; x <= 53; ++x)
      if ((x - 49.5) * (x - 49.5) + (y - 49.5) * (y - 49.5) <= 16) {
        EXPECT_EQ(image.pixel(x, y), kPen) << x << "," << y;
      }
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
