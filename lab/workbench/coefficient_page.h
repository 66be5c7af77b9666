// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the page "Выбор коэффициентов": the plane editor's two
// paint boxes, labels and read-outs, and the entry of b with the apply button.

#include "lab/workbench/plane_editor.h"
#include "platform/labeled_edit.h"
#include "platform/masked_edit.h"
#include "platform/paint_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>

namespace lab {

struct CoefficientPage {
  // Builds every control on `page` (TabSheet3).
  explicit CoefficientPage(QWidget* page);

  QGroupBox* GroupBox5;
  platform::PaintBox* FigureBox;  // PaintBox1: the plane's figure
  platform::PaintBox* CrossBox;   // PaintBox2, over it: the cross; takes the pointer
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  platform::LabeledEdit* A1Edit;  // LabeledEdit9
  platform::LabeledEdit* A2Edit;  // LabeledEdit10
  QGroupBox* GroupBox4;
  std::array<platform::MaskedEdit*, 3> BEdits;  // b0, b1, b2: MaskEdit1..MaskEdit3
  QPushButton* ApplyButton;

  // Centres the labels and places the read-outs for the plane's geometry.
  void LayOut(const PlaneGeometry& g);
  // The figure's font: 11 pixels high.
  static QFont FigureFont();
  // The red warning shown, on this page and in the summary, while the cross
  // stands outside the stability triangle.
  static QString UnstableWarning() { return QStringLiteral("Неустойчивый режим!"); }

  // The zeros of the b entries as they stand; none while one of them is no
  // number.
  ZeroSet Zeros() const;
  // Hands the zeros of the b entries to `plane` now and on every change of
  // an entry, each change followed by `redraw` once the plane has its size.
  void FollowNumerator(PlaneEditor& plane, std::function<void()> redraw);
};

}  // namespace lab
