// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/coefficient_page.h"

#include "platform/palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace lab {
namespace {

// The page's b entries drive the plane's zero circles, as in the window.
class CoefficientPageZeros : public ::testing::Test {
 protected:
  CoefficientPageZeros() : page(&host), image(604, 385, QImage::Format_RGB32) {
    image.fill(kFace);
    page.BEdits[0]->SetEditText(QStringLiteral("1.000"));
    page.BEdits[1]->SetEditText(QStringLiteral("0.000"));
    page.BEdits[2]->SetEditText(QStringLiteral("0.000"));
    page.FollowNumerator(plane, [this] {
      ++redraws;
      platform::Canvas figure(&image, QPoint(0, 0)), cross(&image, QPoint(0, 0));
      plane.Redraw(figure, cross, QColor(kFace), QFont());
    });
  }

  static constexpr QRgb kFace = 0xffd4d0c8;
  QWidget host;
  CoefficientPage page;
  PlaneEditor plane;
  QImage image;
  int redraws = 0;
};

TEST_F(CoefficientPageZeros, NoRedrawBeforeThePlaneHasItsSize) {
  page.BEdits[2]->SetEditText(QStringLiteral("0.500"));
  EXPECT_EQ(redraws, 0);
}

TEST_F(CoefficientPageZeros, EveryTypedDigitMovesTheCircles) {
  plane.Resize(604, 385);
  // b = 1, 0, 0, the starting entries: b0 alone has nothing to mark, so the
  // starting picture stays as it was.
  platform::Canvas figure(&image, QPoint(0, 0)), cross(&image, QPoint(0, 0));
  plane.Redraw(figure, cross, QColor(kFace), QFont());
  EXPECT_EQ(plane.ZeroMarkCount, 0);

  // Typing 0.25 into b2 digit by digit: 0, 2, 5 each redraw at once.
  QLineEdit* b2 = page.BEdits[2];
  b2->setFocus();
  b2->setCursorPosition(0);
  QTest::keyClicks(b2, QStringLiteral("025"));
  EXPECT_EQ(b2->displayText(), QStringLiteral("0.250"));
  EXPECT_EQ(redraws, 2);  // "0" changed nothing
  ASSERT_EQ(plane.ZeroMarkCount, 2);
  const int x = plane.Geometry.ZCentreX(), oy = plane.Geometry.OriginY();
  EXPECT_EQ(plane.ZeroMarks[0], QPoint(x, oy - 30));  // ±0.5j
  EXPECT_EQ(plane.ZeroMarks[1], QPoint(x, oy + 30));
  EXPECT_EQ(image.pixel(x - 4, oy - 30), platform::palette::kZeroMarker.rgb());

  // b0 = 0, b1 = 0: every zero at infinity, none drawn.
  page.BEdits[0]->SetEditText(QStringLiteral("0.000"));
  EXPECT_EQ(plane.ZeroMarkCount, 0);
  // b0 = 0, b1 = −1 (the sign key): one zero, −b2/b1 = 0.25.
  page.BEdits[1]->SetEditText(QStringLiteral("1.000"));
  page.BEdits[1]->SetNegative(true);
  ASSERT_EQ(plane.ZeroMarkCount, 1);
  EXPECT_EQ(plane.ZeroMarks[0], QPoint(x + 15, oy));
  // b = 1, 0.5, 0: the zero at the origin is marked beside the one at −0.5.
  page.BEdits[0]->SetEditText(QStringLiteral("1.000"));
  page.BEdits[1]->SetNegative(false);
  page.BEdits[1]->SetEditText(QStringLiteral("0.500"));
  page.BEdits[2]->SetEditText(QStringLiteral("0.000"));
  ASSERT_EQ(plane.ZeroMarkCount, 2);
  EXPECT_EQ(QSet<QPoint>({plane.ZeroMarks[0], plane.ZeroMarks[1]}), QSet<QPoint>({QPoint(x, oy), QPoint(x - 30, oy)}));
}

TEST_F(CoefficientPageZeros, ZerosReadTheEntriesAsTheApplyStepDoes) {
  page.BEdits[0]->SetEditText(QStringLiteral("2.000"));
  page.BEdits[1]->SetEditText(QStringLiteral("3.000"));
  page.BEdits[2]->SetEditText(QStringLiteral("1.000"));
  const ZeroSet zeros = page.Zeros();
  ASSERT_EQ(zeros.count, 2);
  EXPECT_FLOAT_EQ(zeros.re[0] + zeros.re[1], -1.5f);
  EXPECT_FLOAT_EQ(zeros.re[0] * zeros.re[1], 0.5f);
}

}  // namespace
}  // namespace lab
