// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/plane_editor.h"

#include "platform/palette.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lab {
namespace {

// The design size of the paint boxes.
constexpr int kWidth = 604;
constexpr int kHeight = 385;

TEST(PlaneGeometry, AtTheDesignSizeFigureCrossAndMarkersShareOneOrigin) {
  const PlaneGeometry g = PlaneGeometry::FromSize(kWidth, kHeight);
  EXPECT_EQ(g.CentreX, 302);
  EXPECT_EQ(g.CentreY, 192);  // 192.5 rounds to the even neighbour
  EXPECT_EQ(g.QuarterX, 151);
  EXPECT_EQ(g.QuarterY, 96);
  EXPECT_EQ(g.OriginX(), g.QuarterX);
  EXPECT_EQ(g.OriginY(), g.QuarterY + 60);
  EXPECT_EQ(g.ZCentreX(), 453);
  EXPECT_EQ(g.TriangleLeft, QPoint(31, 216));
  EXPECT_EQ(g.TriangleRight, QPoint(271, 216));
}

// An editor drawing on a real image, as the window does.
class PlaneEditorTest : public ::testing::Test {
 protected:
  PlaneEditorTest() : image(kWidth, kHeight, QImage::Format_RGB32) {
    image.fill(kFace);
    editor.Resize(kWidth, kHeight);
    Redraw();
  }

  PlaneReadout Redraw() {
    platform::Canvas figure(&image, QPoint(0, 0));
    platform::Canvas cross(&image, QPoint(0, 0));
    return last = editor.Redraw(figure, cross, QColor(kFace), QFont());
  }

  PlaneReadout Press(int dx, int dy, int times = 1) {
    for (int i = 0; i < times; ++i) {
      editor.MoveCross(dx, dy);
      Redraw();
    }
    return last;
  }

  // The blue pixels of a plus shape centred on (x, y).
  bool BlueMarkerAt(int x, int y) const {
    for (int d = -3; d <= 3; ++d)
      if (image.pixel(x + d, y) != kBlue || image.pixel(x, y + d) != kBlue) return false;
    return true;
  }

  static constexpr QRgb kFace = 0xffd4d0c8;
  static constexpr QRgb kBlue = 0xff0000ff;
  QImage image;
  PlaneEditor editor;
  PlaneReadout last;
};

TEST_F(PlaneEditorTest, StartsAtOneAndAHalfMinusNineTenths) {
  EXPECT_EQ(editor.CrossX, 151 + 90);
  EXPECT_EQ(editor.CrossY, 156 + 54);
  EXPECT_EQ(last.a1Text, "1.50000");
  EXPECT_EQ(last.a2Text, "-0.90000");
  EXPECT_TRUE(last.stable);
  EXPECT_EQ(last.poles.caption, "  Компл.-сопряж. полюсы  ");
  EXPECT_EQ(last.poles.fields[0].text, " 0.750 +/- j0.581");
  EXPECT_EQ(last.poles.fields[2].text, "+/- 0.659    +/- 37.8 °");
}

TEST_F(PlaneEditorTest, TheCrossArmsCoverSevenPixelsWithoutTheirEnds) {
  const int x = editor.CrossX, y = editor.CrossY;
  for (int d = -3; d <= 3; ++d) {
    EXPECT_EQ(image.pixel(x + d, y), kBlue) << d;
    EXPECT_EQ(image.pixel(x, y + d), kBlue) << d;
  }
  EXPECT_NE(image.pixel(x + 4, y), kBlue);
  EXPECT_NE(image.pixel(x, y + 4), kBlue);
  EXPECT_NE(image.pixel(x - 4, y), kBlue);
}

TEST_F(PlaneEditorTest, AMovedCrossLeavesNothingBehind) {
  const int x = editor.CrossX, y = editor.CrossY;
  Press(-10, 0);
  for (int d = -3; d <= 3; ++d) EXPECT_NE(image.pixel(x + d, y), kBlue) << d;
}

struct KeyRun {
  int dx, dy, presses;
  const char* a1;
  const char* a2;
};

class PlaneEditorKeys : public PlaneEditorTest, public ::testing::WithParamInterface<KeyRun> {};

TEST_P(PlaneEditorKeys, MoveTheCrossUpToTheBorderOfTheAcceptedRegion) {
  const KeyRun& run = GetParam();
  Press(run.dx, run.dy, run.presses);
  EXPECT_EQ(last.a1Text, run.a1);
  EXPECT_EQ(last.a2Text, run.a2);
}

INSTANTIATE_TEST_SUITE_P(FromTheStart, PlaneEditorKeys,
                         ::testing::Values(KeyRun{4, -4, 4, "1.76667", "-0.63333"},  // Page Up, stops at 4
                                           KeyRun{4, -4, 5, "1.76667", "-0.63333"},
                                           KeyRun{1, 0, 36, "2.10000", "-0.90000"},  // Right
                                           KeyRun{1, 0, 60, "2.10000", "-0.90000"},
                                           KeyRun{0, -1, 36, "1.50000", "-0.30000"},  // Up
                                           KeyRun{0, 1, 17, "1.50000", "-1.18333"},   // Down
                                           KeyRun{0, 1, 30, "1.50000", "-1.18333"}));

TEST_F(PlaneEditorTest, AClickSeventyTwoPixelsAboveTheOriginIsRefused) {
  const int ox = editor.Geometry.OriginX(), oy = editor.Geometry.OriginY();
  editor.RequestCross(ox, oy - 72);
  Redraw();
  EXPECT_EQ(last.a1Text, "1.50000");
  EXPECT_EQ(editor.MouseReadout(ox, oy - 72), "");
  editor.RequestCross(ox, oy - 71);
  Redraw();
  EXPECT_EQ(last.a1Text, "0.00000");
  EXPECT_EQ(last.a2Text, "1.18333");
  EXPECT_FALSE(last.stable);
}

TEST_F(PlaneEditorTest, TheMouseReadoutShowsTheCoefficientsUnderThePointer) {
  const int ox = editor.Geometry.OriginX(), oy = editor.Geometry.OriginY();
  EXPECT_EQ(editor.MouseReadout(ox + 30, oy + 6), "Мышь: a1: 0.50000, a2: -0.10000");
}

struct MarkerCase {
  int kx, ky;        // cross pixels from the origin
  int dx, dy1, dy2;  // markers from the z-plane's centre
};

class PlaneEditorMarkers : public PlaneEditorTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(PlaneEditorMarkers, StandAtTheDominantPoleOrThePair) {
  const MarkerCase& c = GetParam();
  editor.RequestCross(editor.Geometry.OriginX() + c.kx, editor.Geometry.OriginY() - c.ky);
  Redraw();
  const int zx = editor.Geometry.ZCentreX(), oy = editor.Geometry.OriginY();
  EXPECT_EQ(editor.MarkerX, zx + c.dx);
  EXPECT_EQ(editor.MarkerY1, oy + c.dy1);
  EXPECT_EQ(editor.MarkerY2, oy + c.dy2);
  EXPECT_TRUE(BlueMarkerAt(zx + c.dx, oy + c.dy1));
  EXPECT_TRUE(BlueMarkerAt(zx + c.dx, oy + c.dy2));
}

INSTANTIATE_TEST_SUITE_P(Table, PlaneEditorMarkers,
                         ::testing::Values(MarkerCase{30, 0, 30, 0, 0},       // a1 = 0.5, a2 = 0
                                           MarkerCase{0, 30, 42, 0, 0},       // a1 = 0, a2 = 0.5
                                           MarkerCase{90, -54, 45, -35, 35},  // the start
                                           MarkerCase{0, 0, 0, 0, 0}));

TEST_F(PlaneEditorTest, AResizeKeepsTheCoefficientsOfTheCross) {
  Press(4, -4, 2);
  const std::string a1 = last.a1Text, a2 = last.a2Text;
  editor.Resize(kWidth + 1, kHeight + 3);
  Redraw();
  EXPECT_EQ(last.a1Text, a1);
  EXPECT_EQ(last.a2Text, a2);
}

TEST_F(PlaneEditorTest, TheFigureIsDrawnInBlackAndFuchsia) {
  const PlaneGeometry& g = editor.Geometry;
  // The apex of the triangle, and the a1 axis a little left of the origin.
  EXPECT_EQ(image.pixel(g.QuarterX, g.QuarterY), 0xff000000u);
  const QRgb axis = image.pixel(g.OriginX() - 100, g.QuarterY + 60);
  EXPECT_EQ(axis, platform::palette::kFuchsia.rgb() & kFace);
  // The unit circle's leftmost point.
  EXPECT_EQ(image.pixel(g.ZCentreX() - 61, g.QuarterY + 60), 0xff000000u);
}

// The zeros of the b entries, circled in a colour of their own.

const QRgb kZero = platform::palette::kZeroMarker.rgb();

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

struct ZeroMarkCase {
  const char* name;
  float re, im;
  bool drawn;
  int dx, dy;  // from the z-plane's centre, upwards negative
};

class ZeroMarkerPositionTest : public ::testing::TestWithParam<ZeroMarkCase> {};

TEST_P(ZeroMarkerPositionTest, PlacesTheCircleOnTheZPlaneHalfOnly) {
  const ZeroMarkCase& c = GetParam();
  const PlaneGeometry g = PlaneGeometry::FromSize(kWidth, kHeight);
  const std::optional<QPoint> at = ZeroMarkerPosition(g, c.re, c.im);
  ASSERT_EQ(at.has_value(), c.drawn);
  if (c.drawn) {
    EXPECT_EQ(*at, QPoint(g.ZCentreX() + c.dx, g.OriginY() + c.dy));
  }
}

// The z-plane half runs from x = 302 to 603 and y from 0 to 384; a circle
// reaches four pixels either side of its centre, so centres run from Re
// −2.45 to 2.43 and from Im 2.53 to −3.73.
INSTANTIATE_TEST_SUITE_P(
    Table, ZeroMarkerPositionTest,
    ::testing::Values(ZeroMarkCase{"Origin", 0, 0, true, 0, 0}, ZeroMarkCase{"One", 1, 0, true, 60, 0},
                      ZeroMarkCase{"MinusJ", 0, -1, true, 0, 60},
                      ZeroMarkCase{"HalfUpToEven", 0.125f, 0, true, 8, 0},      // 7.5 pixels
                      ZeroMarkCase{"HalfDownToEven", 0, 0.375f, true, 0, -22},  // 22.5 pixels
                      ZeroMarkCase{"InsideTheRightEdge", 2.43f, 0, true, 146, 0},
                      ZeroMarkCase{"PastTheRightEdge", 2.45f, 0, false, 0, 0},
                      ZeroMarkCase{"InsideTheLeftBorder", -2.45f, 0, true, -147, 0},
                      ZeroMarkCase{"OverTheCoefficientPlane", -2.5f, 0, false, 0, 0},
                      ZeroMarkCase{"PastTheTop", 0, 2.55f, false, 0, 0}, ZeroMarkCase{"FarAway", -9999, 0, false, 0, 0},
                      ZeroMarkCase{"Huge", 3e38f, -3e38f, false, 0, 0}),
    [](const ::testing::TestParamInfo<ZeroMarkCase>& info) { return std::string(info.param.name); });

TEST_F(PlaneEditorTest, ZerosAreNineWideCirclesOpenInside) {
  // b = 1, 0, 0.25: zeros at ±0.5j, on the imaginary axis.
  editor.SetZeros(ComputeZeros(1, 0, 0.25f));
  Redraw();
  ASSERT_EQ(editor.ZeroMarkCount, 2);
  const int x = editor.Geometry.ZCentreX(), oy = editor.Geometry.OriginY();
  for (int y : {oy - 30, oy + 30}) {
    EXPECT_EQ(image.pixel(x - 4, y), kZero);
    EXPECT_EQ(image.pixel(x + 4, y), kZero);
    EXPECT_EQ(image.pixel(x, y - 4), kZero);
    EXPECT_EQ(image.pixel(x, y + 4), kZero);
    EXPECT_NE(image.pixel(x - 5, y), kZero);
    EXPECT_NE(image.pixel(x + 5, y), kZero);
    // Inside, the axis shows through.
    EXPECT_EQ(image.pixel(x, y), platform::palette::kFuchsia.rgb() & kFace);
    EXPECT_EQ(image.pixel(x + 2, y), kFace);
  }
}

TEST_F(PlaneEditorTest, ZerosOffThePlaneAreNotDrawn) {
  // b = 0.001, 9.999, 0.001: one zero by the origin, one near −10 000.
  editor.SetZeros(ComputeZeros(0.001f, 9.999f, 0.001f));
  Redraw();
  EXPECT_EQ(editor.ZeroMarkCount, 1);
  // b = 1, 2.6, 0: zeros at 0 and −2.6, which would lie over the coefficient plane.
  editor.SetZeros(ComputeZeros(1, 2.6f, 0));
  Redraw();
  EXPECT_EQ(editor.ZeroMarkCount, 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < editor.Geometry.CentreX; ++x) ASSERT_NE(image.pixel(x, y), kZero) << x << "," << y;
}

struct ArrowCase {
  const char* name;
  float re, im;
  bool drawn;
  QPoint tip;  // from the z-plane's centre; (0, 0) where no arrow
};

class ZeroEdgeArrowTest : public ::testing::TestWithParam<ArrowCase> {};

// A zero with no circle points from the plane's centre to the edge of the
// z-plane's half (x 302…603, y 0…384 here), six pixels in.
TEST_P(ZeroEdgeArrowTest, PointsFromTheEdgeTowardsTheZero) {
  const ArrowCase& c = GetParam();
  const PlaneGeometry g = PlaneGeometry::FromSize(kWidth, kHeight);
  const auto arrow = ZeroEdgeArrow(g, c.re, c.im);
  ASSERT_EQ(arrow.has_value(), c.drawn);
  if (!c.drawn) return;
  const QPoint centre(g.ZCentreX(), g.OriginY());
  EXPECT_EQ((*arrow)[0] - centre, c.tip);
  // The tail lies nearer the centre than the tip: the arrow points out.
  const QPoint tail = (*arrow)[1] - centre;
  EXPECT_LT(QPoint::dotProduct(tail, tail), QPoint::dotProduct(c.tip, c.tip));
}

INSTANTIATE_TEST_SUITE_P(Table, ZeroEdgeArrowTest,
                         ::testing::Values(ArrowCase{"OnThePlaneACircle", 1, 0, false, {}},
                                           ArrowCase{"PastTheRightEdge", 2.45f, 0, true, {603 - 6 - 453, 0}},
                                           ArrowCase{"FarLeft", -9999, 0, true, {308 - 453, 0}},
                                           ArrowCase{"Huge", 3e38f, 0, true, {603 - 6 - 453, 0}}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(PlaneEditorTest, ADoubleZeroIsLabelledTwoAndZerosOffThePlaneGetArrows) {
  const QImage never = image.copy();
  // b = 1 −2 1: both zeros at z = 1, one circle.
  editor.SetZeros(ComputeZeros(1, -2, 1));
  Redraw();
  ASSERT_EQ(editor.ZeroMarkCount, 2);
  ASSERT_FALSE(editor.ZeroLabel.isEmpty());
  EXPECT_GT(CountColour(image.copy(editor.ZeroLabel), kZero), 3);
  // b = 1 6 9: a double zero at −3, past the left edge: one arrow, labelled.
  editor.SetZeros(ComputeZeros(1, 6, 9));
  Redraw();
  EXPECT_EQ(editor.ZeroMarkCount, 0);
  ASSERT_EQ(editor.ZeroArrowCount, 2);
  EXPECT_FALSE(editor.ZeroLabel.isEmpty());
  EXPECT_GT(CountColour(image, kZero), 15);
  // Gone again: the picture as before.
  editor.SetZeros({});
  Redraw();
  EXPECT_TRUE(image == never);
}

TEST_F(PlaneEditorTest, ZerosGoneLeaveThePictureAsIfNeverDrawn) {
  QImage never = image.copy();
  editor.SetZeros(ComputeZeros(1, 0, -1));  // ±1, on the circle and the axis
  Redraw();
  EXPECT_GT(CountColour(image, kZero), 20);
  editor.SetZeros({});
  Redraw();
  EXPECT_EQ(CountColour(image, kZero), 0);
  EXPECT_TRUE(image == never);
}

TEST_F(PlaneEditorTest, TheCrossAndPoleMarkersAreTheSameWithZerosUnderThem) {
  const QImage without = image.copy();
  // Zeros whose circles run through the arms of the pole markers.
  const PlaneGeometry& g = editor.Geometry;
  const QPoint centres[] = {{editor.MarkerX + 3, editor.MarkerY1}, {editor.MarkerX - 2, editor.MarkerY2 + 1}};
  ZeroSet zeros;
  zeros.count = 2;
  for (int i = 0; i < 2; ++i) {
    zeros.re[i] = (centres[i].x() - g.ZCentreX()) / 60.0f;
    zeros.im[i] = (g.OriginY() - centres[i].y()) / 60.0f;
  }
  editor.SetZeros(zeros);
  Redraw();
  ASSERT_EQ(editor.ZeroMarkCount, 2);
  EXPECT_EQ(editor.ZeroMarks[0], centres[0]);
  EXPECT_EQ(editor.ZeroMarks[1], centres[1]);
  EXPECT_GT(CountColour(image, kZero), 30);

  auto markerPixels = [this](const QImage& picture) {
    std::vector<QRgb> pixels;
    const QPoint markers[] = {
        {editor.MarkerX, editor.MarkerY1}, {editor.MarkerX, editor.MarkerY2}, {editor.CrossX, editor.CrossY}};
    for (const QPoint& m : markers)
      for (int d = -3; d <= 3; ++d) {
        pixels.push_back(picture.pixel(m.x() + d, m.y()));
        pixels.push_back(picture.pixel(m.x(), m.y() + d));
      }
    return pixels;
  };
  EXPECT_EQ(markerPixels(image), markerPixels(without));
  // Circles drawn over the markers would have changed them.
  QImage over = image.copy();
  platform::Canvas canvas(&over, QPoint(0, 0));
  canvas.SetPenColor(platform::palette::kZeroMarker);
  canvas.SetBrushStyle(platform::BrushStyle::Clear);
  for (const QPoint& c : centres) DrawZeroMarker(canvas, c.x(), c.y());
  EXPECT_NE(markerPixels(over), markerPixels(without));
}

// Above 1× the plane is drawn at the device resolution in the 1× geometry.

QImage PlaneImage(qreal ratio) {
  QImage image(static_cast<int>(std::ceil(kWidth * ratio - 0.5)), static_cast<int>(std::ceil(kHeight * ratio - 0.5)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(0xffd4d0c8);
  return image;
}

int Edge(int v, qreal ratio) { return static_cast<int>(std::ceil(v * ratio - 0.5)); }

class PlaneAtRatio : public ::testing::TestWithParam<qreal> {};

// Every pixel drawn at 1× has drawn device pixels within a pixel of it, and
// every drawn device pixel lies within a pixel of one drawn at 1×; the
// markers, whole pixels, keep exactly their pixels and colour. (Where lines
// cross, the mask may mix colours differently, so colours are not compared.)
TEST_P(PlaneAtRatio, LinesAndMarkersStayWhereTheyAreAtOneTimes) {
  const qreal ratio = GetParam();
  QImage one = PlaneImage(1), scaled = PlaneImage(ratio);
  const PlaneGeometry g = PlaneGeometry::FromSize(kWidth, kHeight);
  for (QImage* image : {&one, &scaled}) {
    platform::Canvas c(image, QPoint(0, 0));
    DrawPlaneLines(c, g);
    c.SetPenColor(platform::palette::kZeroMarker);
    c.SetBrushStyle(platform::BrushStyle::Clear);
    DrawZeroMarker(c, g.ZCentreX() + 60, g.OriginY());
    c.SetPenColor(platform::palette::kBlue);
    DrawMarker(c, g.ZCentreX() + 45, g.OriginY() - 35);
  }
  const QRgb face = one.pixel(0, 0);
  int faults = 0;
  for (int y = 0; y < one.height() && faults < 5; ++y)
    for (int x = 0; x < one.width() && faults < 5; ++x) {
      const QRgb p = one.pixel(x, y);
      if (p == face) continue;
      const bool blue = p == platform::palette::kBlue.rgb();
      const int reach = blue ? 0 : 1;
      bool found = false, all = true;
      for (int ky = Edge(y - reach, ratio); ky < Edge(y + 1 + reach, ratio); ++ky)
        for (int kx = Edge(x - reach, ratio); kx < Edge(x + 1 + reach, ratio); ++kx) {
          found |= scaled.pixel(kx, ky) != face;
          all &= scaled.pixel(kx, ky) == p;
        }
      if (!found || (blue && !all)) ADD_FAILURE() << "missing at " << x << "," << y << " (" << ++faults << ")";
    }
  for (int ky = 0; ky < scaled.height() && faults < 5; ++ky)
    for (int kx = 0; kx < scaled.width() && faults < 5; ++kx) {
      const QRgb p = scaled.pixel(kx, ky);
      if (p == face) continue;
      const int x = static_cast<int>((kx + 0.5) / ratio), y = static_cast<int>((ky + 0.5) / ratio);
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near |= one.pixel(x + dx, y + dy) != face;
      if (!near) ADD_FAILURE() << "stray at " << kx << "," << ky << " (" << ++faults << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, PlaneAtRatio, ::testing::Values(2.0, 1.5, 1.25),
                         [](const ::testing::TestParamInfo<qreal>& info) {
                           return "Times" + std::to_string(static_cast<int>(std::lround(info.param * 100)));
                         });

}  // namespace
}  // namespace lab
