// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/scheme_window.h"

#include "platform/test_pictures.h"
#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <string>

namespace lab {
namespace {

const QRgb kCream = qRgb(255, 251, 240);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192);

// The design sizes: X = 317, T = 26, rows at 90, 169, 248.
constexpr int X = 317;
constexpr int kRows[] = {90, 169, 248};

struct MeasuresCase {
  int width, height;
  int x, q, t;
};

class SchemeMeasuresFromBevel : public ::testing::TestWithParam<MeasuresCase> {};

TEST_P(SchemeMeasuresFromBevel, DividesTheBevelWithoutRemainders) {
  const MeasuresCase& c = GetParam();
  const SchemeMeasures m = SchemeMeasures::FromBevel(c.width, c.height);
  EXPECT_EQ(m.X, c.x);
  EXPECT_EQ(m.Q, c.q);
  EXPECT_EQ(m.T, c.t);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SchemeMeasuresFromBevel,
                         ::testing::Values(MeasuresCase{614, 318, 317, 79, 26}, MeasuresCase{615, 319, 317, 79, 26},
                                           MeasuresCase{600, 300, 310, 75, 25}));

TEST(SchemeMeasures, AtTheDesignSizePlaceRowsBoxesAndTheDelayLine) {
  const SchemeMeasures m = SchemeMeasures::FromBevel(614, 318);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m.Row(k), kRows[k]);
  EXPECT_EQ(m.DelayBox(0), (Corners{291, 113, 343, 145}));
  EXPECT_EQ(m.DelayBox(1), (Corners{291, 191, 343, 223}));
  // Each piece meets a box edge or a row; the last stops two pixels short
  // of the lower row.
  EXPECT_EQ(m.DelayPiece(0), (Span{90, 113}));
  EXPECT_EQ(m.DelayPiece(1), (Span{145, 191}));
  EXPECT_EQ(m.DelayPiece(2), (Span{223, 246}));
  EXPECT_EQ(m.Row(2) - m.DelayPiece(2).to, 2);
}

// A window that paints only when told to: each grab is one paint event.
class SchemeWindowTest : public ::testing::Test {
 protected:
  const QImage& Paint() {
    window.grab();
    return window.Picture();
  }

  SchemeWindow window{nullptr};
};

struct PixelCase {
  const char* what;
  int x, y;
  QRgb colour;
};

std::string Name(const ::testing::TestParamInfo<PixelCase>& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class SchemeDiagram : public SchemeWindowTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SchemeDiagram, HasItsPixelWhereTheDesignPutsIt) {
  const PixelCase& c = GetParam();
  const QImage& picture = Paint();
  EXPECT_EQ(picture.pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Rows, SchemeDiagram,
                         ::testing::Values(PixelCase{"upper_row", X - 100, 90, kBlue},
                                           PixelCase{"above_upper_row", X - 100, 87, kCream},
                                           PixelCase{"below_upper_row", X - 100, 93, kCream},
                                           PixelCase{"middle_row_at_a1", X - 140, 169, kBlue},
                                           PixelCase{"middle_row_past_the_delay_line", X + 30, 169, kBlue},
                                           PixelCase{"middle_row_at_b1", X + 140, 169, kBlue},
                                           PixelCase{"above_middle_row", X + 30, 166, kCream},
                                           PixelCase{"below_middle_row", X + 30, 172, kCream},
                                           PixelCase{"lower_row_at_a2", X - 160, 248, kBlue},
                                           PixelCase{"lower_row_past_the_delay_line", X + 30, 248, kBlue},
                                           PixelCase{"lower_row_at_b2", X + 160, 248, kBlue},
                                           PixelCase{"above_lower_row", X + 30, 245, kCream},
                                           PixelCase{"below_lower_row", X + 30, 251, kCream}),
                         Name);

INSTANTIATE_TEST_SUITE_P(
    DelayBoxes, SchemeDiagram,
    ::testing::Values(
        PixelCase{"upper_left_edge", 291, 129, kBlue}, PixelCase{"upper_right_edge", 342, 129, kBlue},
        PixelCase{"upper_top_edge", 300, 113, kBlue}, PixelCase{"upper_bottom_edge", 300, 144, kBlue},
        PixelCase{"upper_inside_top_left", 295, 118, kCream}, PixelCase{"upper_inside_bottom_left", 295, 140, kCream},
        PixelCase{"upper_inside_bottom_right", 338, 140, kCream}, PixelCase{"upper_outside_left", 288, 129, kCream},
        PixelCase{"upper_outside_right", 346, 129, kCream}, PixelCase{"lower_left_edge", 291, 207, kBlue},
        PixelCase{"lower_right_edge", 342, 207, kBlue}, PixelCase{"lower_top_edge", 300, 191, kBlue},
        PixelCase{"lower_bottom_edge", 300, 222, kBlue}, PixelCase{"lower_inside_top_left", 295, 196, kCream},
        PixelCase{"lower_inside_bottom_left", 295, 218, kCream},
        PixelCase{"lower_inside_bottom_right", 338, 218, kCream}, PixelCase{"lower_outside_left", 288, 207, kCream},
        PixelCase{"lower_outside_right", 346, 207, kCream}, PixelCase{"delay_line_above_the_boxes", X, 100, kBlue},
        PixelCase{"delay_line_between_the_boxes", X, 160, kBlue},
        PixelCase{"delay_line_below_the_boxes", X, 235, kBlue}),
    Name);

INSTANTIATE_TEST_SUITE_P(Adders, SchemeDiagram,
                         ::testing::Values(PixelCase{"input_adder_top", X - 200, 50, kBlue},
                                           PixelCase{"above_the_input_adder", X - 200, 46, kCream},
                                           PixelCase{"inside_the_input_adder", X - 200, 55, kCream},
                                           PixelCase{"input_plus_sign", X - 200, 80, kBlue},
                                           PixelCase{"output_adder_top", X + 200, 50, kBlue},
                                           PixelCase{"inside_the_output_adder", X + 200, 55, kCream},
                                           PixelCase{"output_plus_sign", X + 210, 90, kBlue},
                                           PixelCase{"input_arrow", X - 270, 90, kBlue},
                                           PixelCase{"output_arrow", X + 270, 90, kBlue}),
                         Name);

// Each branch dot is solid and about 10 pixels across: blue on the
// diagonals near its centre, where no line passes, cream further out.
TEST_F(SchemeWindowTest, BranchDotsAreSolidAndAboutTenPixelsAcross) {
  const QImage& picture = Paint();
  for (int y : kRows) {
    for (int dx : {-3, 2})
      for (int dy : {-3, 2}) EXPECT_EQ(picture.pixel(X + dx, y + dy), kBlue) << "row " << y << " " << dx << "," << dy;
    for (int dx : {-6, 6})
      for (int dy : {-6, 6}) EXPECT_EQ(picture.pixel(X + dx, y + dy), kCream) << "row " << y << " " << dx << "," << dy;
    // Straight up from the upper dot nothing else is drawn.
    if (y == kRows[0]) {
      int top = y;
      while (picture.pixel(X, top - 1) == kBlue) --top;
      EXPECT_GE(y - top, 4);
      EXPECT_LE(y - top, 6);
    }
  }
}

struct TextCase {
  const char* text;
  int x, y, width, height;
  int minimumDark;
};

class SchemeLabels : public SchemeWindowTest, public ::testing::WithParamInterface<TextCase> {};

// Text is dark on the cream brush; the diagram's own strokes are blue.
TEST_P(SchemeLabels, AreWrittenInTheWindowTextColour) {
  const TextCase& c = GetParam();
  const QImage& picture = Paint();
  int dark = 0;
  for (int y = c.y; y < c.y + c.height; ++y)
    for (int x = c.x; x < c.x + c.width; ++x) {
      const QColor p = picture.pixelColor(x, y);
      if (p.red() < 128 && p.green() < 128 && p.blue() < 128) ++dark;
    }
  EXPECT_GE(dark, c.minimumDark) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SchemeLabels,
    ::testing::Values(TextCase{"a1", X - 87, 156, 20, 22, 20}, TextCase{"a2", X - 87, 235, 20, 22, 20},
                      TextCase{"b0", X + 70, 78, 20, 22, 20}, TextCase{"b1", X + 70, 156, 20, 22, 20},
                      TextCase{"b2", X + 70, 236, 20, 22, 20}, TextCase{"x(n)", X - 290, 100, 34, 22, 30},
                      TextCase{"y(n)", X + 256, 100, 34, 22, 30}, TextCase{"upper Z", X - 9, 117, 14, 22, 15},
                      TextCase{"lower Z", X - 9, 195, 14, 22, 15}, TextCase{"upper -1", X + 7, 116, 9, 13, 4},
                      TextCase{"lower -1", X + 7, 194, 9, 13, 4}));

struct OutlineCase {
  int paint;  // 1 for the window's first paint, 2 for the next
  int x;      // on the row y = 200, across the left and right edges
  QRgb colour;
};

class SchemeOutline : public SchemeWindowTest, public ::testing::WithParamInterface<OutlineCase> {};

// The field's outline is drawn before the diagram sets its pen, so the first
// paint of a window outlines it with the canvas's initial pen and every
// later paint with the blue 3-pixel pen the previous paint left.
TEST_P(SchemeOutline, TakesThePenThePreviousPaintLeft) {
  const OutlineCase& c = GetParam();
  for (int i = 1; i < c.paint; ++i) Paint();
  EXPECT_EQ(Paint().pixel(c.x, 200), c.colour) << "paint " << c.paint << " x " << c.x;
}

INSTANTIATE_TEST_SUITE_P(
    Paints, SchemeOutline,
    ::testing::Values(OutlineCase{1, 9, kSilver}, OutlineCase{1, 10, kBlack}, OutlineCase{1, 11, kCream},
                      OutlineCase{1, 622, kCream}, OutlineCase{1, 623, kBlack}, OutlineCase{1, 624, kSilver},
                      OutlineCase{2, 8, kSilver}, OutlineCase{2, 9, kBlue}, OutlineCase{2, 10, kBlue},
                      OutlineCase{2, 11, kBlue}, OutlineCase{2, 12, kCream}, OutlineCase{2, 621, kCream},
                      OutlineCase{2, 622, kBlue}, OutlineCase{2, 623, kBlue}, OutlineCase{2, 624, kBlue},
                      OutlineCase{2, 625, kSilver}, OutlineCase{3, 9, kBlue}, OutlineCase{3, 11, kBlue}));

TEST_F(SchemeWindowTest, TheFirstPaintOutlinesTopAndBottomWithOnePixel) {
  const QImage& picture = Paint();
  EXPECT_EQ(picture.pixel(300, 9), kSilver);
  EXPECT_EQ(picture.pixel(300, 10), kBlack);
  EXPECT_EQ(picture.pixel(300, 11), kCream);
  EXPECT_EQ(picture.pixel(300, 327), kBlack);
  EXPECT_EQ(picture.pixel(300, 328), kSilver);
}

bool OnTheOutline(int x, int y) {
  const bool inX = x >= 9 && x <= 624, inY = y >= 9 && y <= 328;
  return (inY && (x <= 11 || x >= 622)) || (inX && (y <= 11 || y >= 326));
}

// A repaint, after the window was covered say, draws the same diagram; only
// the outline differs, and only from the first paint to the second.
TEST_F(SchemeWindowTest, RepaintsDrawTheSameDiagram) {
  const QImage first = Paint();
  const QImage second = Paint();
  const QImage third = Paint();
  EXPECT_EQ(second, third);
  int outlineChanges = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) {
      if (first.pixel(x, y) == second.pixel(x, y)) continue;
      ASSERT_TRUE(OnTheOutline(x, y)) << x << "," << y;
      ++outlineChanges;
    }
  EXPECT_GT(outlineChanges, 0);
}

TEST_F(SchemeWindowTest, ShownItPaintsItselfAndTheBevelsLieOnTop) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.update();
  QCoreApplication::processEvents();
  // At least two paints by now: the outline is blue, three pixels wide.
  EXPECT_EQ(window.Picture().pixel(9, 200), kBlue);
  EXPECT_EQ(window.Picture().pixel(11, 200), kBlue);
  // On the screen the inner bevel's frame runs over the outline's middle.
  const QImage screen = window.grab().toImage();
  EXPECT_EQ(screen.pixel(11, 200), kBlue);
  EXPECT_NE(screen.pixel(10, 200), kBlue);
  EXPECT_EQ(screen.pixel(X, 100), kBlue);
  window.close();
}

TEST_F(SchemeWindowTest, IsAFixedSilverDialogWithItsBevelsAndButton) {
  EXPECT_EQ(window.objectName(), QStringLiteral("TForm4"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("  Структурная схема цифрового фильтра"));
  EXPECT_EQ(window.size(), QSize(632, 366));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 192));
  auto* bevel1 = window.findChild<QFrame*>(QStringLiteral("Bevel1"));
  auto* bevel2 = window.findChild<QFrame*>(QStringLiteral("Bevel2"));
  auto* button = window.findChild<QPushButton*>(QStringLiteral("Button1"));
  ASSERT_TRUE(bevel1 && bevel2 && button);
  EXPECT_EQ(bevel1->geometry(), QRect(8, 8, 618, 322));
  EXPECT_EQ(bevel1->frameShadow(), QFrame::Raised);
  EXPECT_EQ(bevel2->geometry(), QRect(10, 10, 614, 318));
  EXPECT_EQ(button->geometry(), QRect(551, 336, 75, 25));
  EXPECT_EQ(button->text(), QStringLiteral("Закрыть"));
  EXPECT_TRUE(button->isDefault());
}

TEST_F(SchemeWindowTest, IsCentredOnTheDesktopWithTheButtonFocused) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint centre = window.screen()->availableGeometry().center();
  // Centred as a whole; the client area lies off by the frame's margins.
  const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
  EXPECT_LE((window.geometry().center() - centre).manhattanLength(), 2 + frame.manhattanLength());
  EXPECT_EQ(window.focusWidget(), window.findChild<QPushButton*>(QStringLiteral("Button1")));
  window.close();
}

// Runs the window modally while `act` does something to it, as a user would.
int ExecWhile(SchemeWindow* window, std::function<void()> act) {
  QTimer::singleShot(0, window, std::move(act));
  return window->exec();
}

constexpr int kLeftOpen = 42;

struct ClosingCase {
  const char* how;
  std::function<void(SchemeWindow*)> act;
  int result;
};

class SchemeClosing : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(SchemeClosing, HidesTheWindowWhichStaysWithItsOwner) {
  const ClosingCase& c = GetParam();
  QWidget owner;
  auto* window = new SchemeWindow(&owner);
  EXPECT_EQ(ExecWhile(window, [&] { c.act(window); }), c.result) << c.how;
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(owner.findChildren<SchemeWindow*>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SchemeClosing,
    ::testing::Values(ClosingCase{"the button",
                                  [](SchemeWindow* w) {
                                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")),
                                                      Qt::LeftButton);
                                  },
                                  QDialog::Accepted},
                      ClosingCase{"Enter on the default button",
                                  [](SchemeWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, QDialog::Accepted},
                      ClosingCase{"the close box", [](SchemeWindow* w) { w->close(); }, QDialog::Rejected},
                      // As the help window closes; a window left open ends
                      // with a result of its own instead of waiting forever.
                      ClosingCase{"Esc",
                                  [](SchemeWindow* w) {
                                    QTest::keyClick(w, Qt::Key_Escape);
                                    if (w->isVisible()) w->done(kLeftOpen);
                                  },
                                  QDialog::Rejected}));

TEST(SchemeWindow, EachOpeningIsAFreshWindowKeptUntilTheOwnerGoes) {
  QWidget owner;
  for (int i = 0; i < 2; ++i) {
    auto* window = new SchemeWindow(&owner);
    ExecWhile(window, [window] { window->CloseScheme(); });
  }
  const auto windows = owner.findChildren<SchemeWindow*>();
  ASSERT_EQ(windows.size(), 2);
  EXPECT_NE(windows[0], windows[1]);
  for (SchemeWindow* w : windows) EXPECT_FALSE(w->isVisible());
}

// On a scaled screen (the run under QT_SCALE_FACTOR=2) the diagram is drawn
// at the screen's resolution in the design's geometry, and shown pixel for
// pixel.
TEST(SchemeWindowScaled, DrawsTheDesignAtTheScreensResolution) {
  SchemeWindow window(nullptr);
  const qreal ratio = window.devicePixelRatioF();
  if (ratio == 1) {
    ASSERT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) << "the scale asked for did not reach the screen";
    GTEST_SKIP() << "for a scaled screen (QT_SCALE_FACTOR=2)";
  }
  // From the second paint on the outline is blue, as in the reference below.
  window.grab();
  const QImage shown = window.grab().toImage();
  const QImage& picture = window.Picture();
  ASSERT_EQ(picture.devicePixelRatio(), ratio);
  auto edge = [ratio](int v) { return platform::DeviceEdge(v, ratio); };
  ASSERT_EQ(picture.size(), QSize(edge(632), edge(366)));
  // Inside the sunken bevel the window shows the picture itself.
  for (int ky = edge(14); ky < edge(324); ++ky)
    for (int kx = edge(14); kx < edge(620); ++kx)
      ASSERT_EQ(shown.pixel(kx, ky), picture.pixel(kx, ky)) << kx << "," << ky;

  QImage one(632, 366, QImage::Format_RGB32);
  one.fill(kSilver);
  platform::Canvas canvas(&one, QPoint(0, 0));
  canvas.SetFont(window.font());
  DrawScheme(canvas, SchemeMeasures::FromBevel(614, 318));
  DrawScheme(canvas, SchemeMeasures::FromBevel(614, 318));
  // Every blue pixel of the 1× diagram is blue at the screen's resolution
  // within a pixel of it, and no blue lies further from the 1× strokes.
  platform::ExpectSameFigure(one, picture, ratio, kBlue, 1);
}

}  // namespace
}  // namespace lab
