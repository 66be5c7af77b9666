#include "lab/workbench/plane_editor.h"

#include "platform/palette.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <utility>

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

}  // namespace
}  // namespace lab
