// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/coefficient_page.h"

#include "lab/model/rounding.h"
#include "platform/palette.h"
#include "platform/text/numbers.h"

#include <QPalette>

#include <optional>
#include <utility>

namespace lab {
namespace {

// Sizes the label to its text and sets only its top, leaving LayOut to centre it. Mouse events
// pass through to CrossBox underneath, so the pointer keeps moving the cross over the text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->adjustSize();
  label->move(label->x(), top);
  return label;
}

// RoundPixel rounds ties to even under the default rounding mode, so a width of 75 gives 38 and 73
// gives 36.
int HalfRounded(int width) { return RoundPixel(width / 2.0L); }

}  // namespace

QFont CoefficientPage::FigureFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

CoefficientPage::CoefficientPage(QWidget* page) {
  GroupBox5 = new QGroupBox(QStringLiteral("  Установка параметров :   a1, а2   "), page);
  GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
  GroupBox5->setGeometry(4, 2, 608, 403);

  FigureBox = new platform::PaintBox(GroupBox5);
  FigureBox->setObjectName(QStringLiteral("PaintBox1"));
  FigureBox->setGeometry(2, 15, 604, 385);
  // The cross's box lies exactly on the figure's and takes the mouse.
  CrossBox = new platform::PaintBox(GroupBox5);
  CrossBox->setObjectName(QStringLiteral("PaintBox2"));
  // The geometry is copied once here; moving or resizing FigureBox later leaves CrossBox where it
  // is.
  CrossBox->setGeometry(FigureBox->geometry());
  // Move events then arrive without a button held.
  CrossBox->setMouseTracking(true);
  CrossBox->setCursor(Qt::CrossCursor);

  Label2 = MakeLabel(GroupBox5, "Label2",
                     QStringLiteral("Установите желаемые коэффициенты а1 и а2 перемещением указателя < + >"), 32);
  Label4 = MakeLabel(GroupBox5, "Label4", QStringLiteral("Плоскость коэффициентов"), 64);
  Label3 = MakeLabel(GroupBox5, "Label3", QStringLiteral("Z - плоскость"), 64);
  // Unlike the other labels it keeps a fixed box, wraps and centres its text, and starts hidden;
  // LayOut centres the box and lines A2Edit's right edge up with it.
  Label6 = new QLabel(UnstableWarning(), GroupBox5);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont warning = Label6->font();
  warning.setPixelSize(21);
  Label6->setFont(warning);
  QPalette red = Label6->palette();
  red.setColor(QPalette::WindowText, platform::palette::kRed);
  Label6->setPalette(red);
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignCenter);
  Label6->setGeometry(0, 297, 230, 28);
  Label6->hide();
  Label5 = MakeLabel(GroupBox5, "Label5",
                     QStringLiteral("Для перемещения <+> используйте: мышь или стрелки на клавиатуре, "
                                    "[Pg Up], [Pg Dn], [Home], [End]."),
                     361);

  A1Edit = new platform::LabeledEdit(GroupBox5, QStringLiteral("LabeledEdit9"), QStringLiteral("a1 = "));
  A1Edit->Place(200, 329, 72, 21);
  A2Edit = new platform::LabeledEdit(GroupBox5, QStringLiteral("LabeledEdit10"), QStringLiteral("a2 = "));
  A2Edit->Place(340, 329, 72, 21);
  // The labels and read-outs stand over the drawing; the cross's box stays
  // over the figure's.
  CrossBox->lower();
  // lower() sends a widget to the bottom of its siblings, so lowering CrossBox first and FigureBox
  // second leaves the figure lowest with the cross right above it; the reverse order would bury
  // the cross's box under the figure's.
  FigureBox->lower();

  GroupBox4 = new QGroupBox(QStringLiteral("  Установка параметров :   b  "), page);
  GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
  GroupBox4->setGeometry(4, 408, 608, 58);
  const char* names[3] = {"MaskEdit1", "MaskEdit2", "MaskEdit3"};
  const char* captions[3] = {"b0 =", "b1 =", "b2 ="};
  // Each entry steps 100 pixels right: captions at 10, 110 and 210, edits at 40, 140 and 240.
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(QString::fromLatin1(captions[i]), GroupBox4);
    caption->setObjectName(QStringLiteral("MaskEdit%1Label").arg(i + 1));
    caption->setGeometry(10 + i * 100, 24, 30, 21);
    BEdits[i] = new platform::MaskedEdit(GroupBox4);
    BEdits[i]->setObjectName(QString::fromLatin1(names[i]));
    BEdits[i]->setGeometry(40 + i * 100, 24, 52, 21);
  }
  ApplyButton = new QPushButton(QStringLiteral("Применить новые параметры и построить графики"), GroupBox4);
  ApplyButton->setObjectName(QStringLiteral("Button1"));
  QFont underlined = ApplyButton->font();
  underlined.setUnderline(true);
  ApplyButton->setFont(underlined);
  ApplyButton->setGeometry(310, 20, 290, 29);
}

// With a 604-pixel plane, CentreX 302 and QuarterX 151 put Label4 over the coefficient half at 151
// and Label3 over the Z half at 453.
void CoefficientPage::LayOut(const PlaneGeometry& g) {
  // Lefts come from paint-box coordinates and are set in the group box's,
  // without the boxes' offset.
  auto centreOn = [](QWidget* w, int centre) { w->move(centre - HalfRounded(w->width()), w->y()); };
  centreOn(Label2, g.CentreX);
  centreOn(Label5, g.CentreX);
  centreOn(Label6, g.CentreX);
  centreOn(Label4, g.QuarterX);
  centreOn(Label3, g.CentreX + g.QuarterX);
  A1Edit->SetLeft(g.CentreX - A1Edit->width() - 6);
  // Label6 has to be centred before this line, since A2Edit's right edge is matched to Label6's
  // right edge as it stands.
  A2Edit->SetLeft(Label6->x() + Label6->width() - A2Edit->width());
}

namespace {

// One entry that does not parse yields an empty set rather than zeros of partial input; each value
// is narrowed to float before MarkedZeros.
ZeroSet ZerosOf(const std::array<platform::MaskedEdit*, 3>& fields) {
  // Read as the apply step reads them.
  const platform::DecimalSeparatorGuard point(QLatin1Char('.'));
  float b[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<long double> value = platform::TextToFloat(fields[i]->EditText());
    if (!value) return {};
    b[i] = f32(*value);
  }
  return MarkedZeros(b[0], b[1], b[2]);
}

}  // namespace

ZeroSet CoefficientPage::Zeros() const { return ZerosOf(BEdits); }

void CoefficientPage::FollowNumerator(PlaneEditor& plane, std::function<void()> redraw) {
  plane.SetZeros(Zeros());
  for (platform::MaskedEdit* field : BEdits)
    QObject::connect(field, &platform::MaskedEdit::editTextChanged, field, [fields = BEdits, &plane, redraw] {
      plane.SetZeros(ZerosOf(fields));
      // FirstResize stays true until the plane's first Resize, so changes before then store the
      // zeros without drawing.
      if (!plane.FirstResize) redraw();
    });
}

}  // namespace lab
