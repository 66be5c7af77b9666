// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"
#include "platform/test_pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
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

// Above 1× the canvas draws each logical pixel as the device pixels whose
// centres fall in it: the same figure, at the image's resolution.

QImage BlankAt(int width, int height, qreal ratio, QRgb colour = kWhite) {
  QImage image(static_cast<int>(std::ceil(width * ratio - 0.5)), static_cast<int>(std::ceil(height * ratio - 0.5)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(colour);
  return image;
}

TEST(CanvasScaled, AThinLineCoversWholeLogicalPixelsWithoutItsEnd) {
  QImage image = BlankAt(40, 30, 2);
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetPenColor(Qt::black);
  canvas.MoveTo(2, 5);
  canvas.LineTo(9, 5);
  std::set<std::pair<int, int>> expected;
  for (int x = 4; x < 18; ++x)
    for (int y = 10; y < 12; ++y) expected.insert({x, y});
  EXPECT_EQ(PixelsNot(image, kWhite), expected);
}

TEST(CanvasScaled, TheOriginAndTheRatioApplyTogether) {
  QImage image = BlankAt(40, 30, 1.5);
  Canvas canvas(&image, QPoint(3, 1));
  canvas.FillRect(QRect(1, 1, 2, 1), Qt::black);
  // Logical columns 4 and 5, row 2: the device pixels whose centres lie in
  // [6, 9) × [3, 4.5), which is columns 6 to 8 of row 3.
  std::set<std::pair<int, int>> expected;
  for (int x = 6; x < 9; ++x) expected.insert({x, 3});
  EXPECT_EQ(PixelsNot(image, kWhite), expected);
}

TEST(CanvasScaled, TheMaskAndsEveryDevicePixel) {
  const QRgb face = qRgb(0xd4, 0xd0, 0xc8);
  QImage image = BlankAt(10, 10, 2, face);
  Canvas canvas(&image, QPoint(0, 0));
  canvas.SetPenMode(PenMode::Mask);
  canvas.SetPenColor(QColor(0xff, 0x00, 0xff));
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(image.pixel(x, y), qRgb(0xd4, 0x00, 0xc8)) << x << "," << y;
  EXPECT_EQ(image.pixel(6, 0), face);
  EXPECT_EQ(image.pixel(0, 2), face);
}

// Thin lines of every direction, from one centre.
void DrawStar(Canvas& c) {
  c.SetPenColor(QColor(kPen));
  const QPoint ends[] = {{38, 12}, {37, 25}, {25, 38}, {12, 37}, {3, 36}, {2, 20}, {4, 4}, {20, 2}, {33, 3}, {38, 20}};
  for (const QPoint& end : ends) {
    c.MoveTo(20, 20);
    c.LineTo(end.x(), end.y());
  }
}

// Outlines: ellipses, an arc, wide pens.
void DrawOutlines(Canvas& c) {
  c.SetPenColor(QColor(kPen));
  c.SetBrushColor(QColor(kBrush));
  c.Ellipse(44, 22, 60, 38);
  c.Arc(62, 4, 96, 38, 96, 21, 62, 21);
  c.SetBrushStyle(BrushStyle::Clear);
  c.Ellipse(66, 24, 75, 33);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetPenWidth(3);
  c.Ellipse(28, 44, 44, 60);
  c.Polyline({{48, 46}, {60, 58}, {72, 46}, {84, 58}});
  c.SetPenWidth(10);
  c.Ellipse(92, 51, 90, 49);
  c.SetPenWidth(1);
}

// The figure drawn at 1× and at `ratio` (see platform::ExpectSameFigure).
void ExpectSameFigure(void (*draw)(Canvas&), qreal ratio, int reach) {
  QImage one = BlankAt(100, 64, 1), scaled = BlankAt(100, 64, ratio);
  Canvas oneCanvas(&one, QPoint(0, 0)), scaledCanvas(&scaled, QPoint(0, 0));
  draw(oneCanvas);
  draw(scaledCanvas);
  platform::ExpectSameFigure(one, scaled, ratio, kPen, reach);
}

class CanvasAtRatio : public ::testing::TestWithParam<qreal> {};

// The lines are where they are at 1×, drawn finer rather than scaled: every
// pixel of a thin line keeps device pixels of its own.
TEST_P(CanvasAtRatio, ThinLinesKeepEveryPixelOfTheOneTimesLine) { ExpectSameFigure(DrawStar, GetParam(), 0); }

// Curves and wide pens are rasterised afresh at the device resolution, which
// may move a pixel of the outline by one.
TEST_P(CanvasAtRatio, OutlinesRunWithinAPixelOfTheOneTimesOutline) { ExpectSameFigure(DrawOutlines, GetParam(), 1); }

// Whole-pixel shapes (thin lines along an axis, rectangles, frames) cover
// exactly the device pixels of the 1× pixels.
TEST_P(CanvasAtRatio, WholePixelShapesCoverExactlyTheirDevicePixels) {
  const qreal ratio = GetParam();
  QImage one = BlankAt(60, 60, 1), scaled = BlankAt(60, 60, ratio);
  for (QImage* image : {&one, &scaled}) {
    Canvas c(image, QPoint(0, 0));
    c.SetPenColor(QColor(kPen));
    c.SetBrushColor(QColor(kBrush));
    c.MoveTo(3, 3);
    c.LineTo(50, 3);
    c.LineTo(50, 40);
    c.SetPenWidth(3);
    c.Rectangle(10, 10, 30, 30);
    c.SetPenWidth(10);
    c.Rectangle(35, 35, 55, 55);
  }
  for (int ky = 0; ky < scaled.height(); ++ky)
    for (int kx = 0; kx < scaled.width(); ++kx) {
      const int x = static_cast<int>((kx + 0.5) / ratio), y = static_cast<int>((ky + 0.5) / ratio);
      ASSERT_EQ(scaled.pixel(kx, ky), one.pixel(x, y)) << kx << "," << ky << " of " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, CanvasAtRatio, ::testing::Values(2.0, 1.5, 1.25),
                         [](const ::testing::TestParamInfo<qreal>& info) {
                           return "Times" + std::to_string(static_cast<int>(std::lround(info.param * 100)));
                         });

// Text is rendered at the device resolution, not as a copy of the 1× text
// blown up: its box covers exactly the device pixels of the 1× box, and
// inside the glyphs have edges finer than a logical pixel.
TEST(CanvasScaled, TextIsRenderedAtTheDeviceResolution) {
  QImage one = BlankAt(60, 30, 1), scaled = BlankAt(60, 30, 2);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  for (QImage* image : {&one, &scaled}) {
    Canvas c(image, QPoint(0, 0));
    c.SetFont(font);
    c.SetBrushColor(QColor(kBrush));
    c.TextOut(5, 6, QStringLiteral("Re Z"));
  }
  for (int ky = 0; ky < scaled.height(); ++ky)
    for (int kx = 0; kx < scaled.width(); ++kx)
      ASSERT_EQ(scaled.pixel(kx, ky) == kWhite, one.pixel(kx / 2, ky / 2) == kWhite) << kx << "," << ky;
  int split = 0;  // logical pixels whose four device pixels differ
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) {
      const QRgb p = scaled.pixel(2 * x, 2 * y);
      if (scaled.pixel(2 * x + 1, 2 * y) != p || scaled.pixel(2 * x, 2 * y + 1) != p ||
          scaled.pixel(2 * x + 1, 2 * y + 1) != p)
        ++split;
    }
  EXPECT_GT(split, 20);
}

}  // namespace
}  // namespace platform
