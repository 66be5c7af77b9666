// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/labeled_edit.h"

#include "platform/palette.h"

#include <QPalette>

namespace platform {

LabeledEdit::LabeledEdit(QWidget* parent, const QString& name, const QString& caption, LabelPosition position,
                         int spacing)
    : QLineEdit(parent), label_(new QLabel(caption, parent)), position_(position), spacing_(spacing) {
  setObjectName(name);
  label_->setObjectName(name + QStringLiteral("Label"));
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, platform::palette::kInfoYellow);
  setPalette(pal);
}

void LabeledEdit::Place(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  PlaceLabel();
}

void LabeledEdit::SetLeft(int left) { move(left, y()); }

void LabeledEdit::PlaceLabel() {
  // adjustSize sizes the label to its caption, so the width and height used below are current.
  label_->adjustSize();
  // For example, a field at x=100 with a 40-pixel label and spacing 3 puts the label at x=57,
  // centred on the field's height.
  if (position_ == LabelPosition::Left)
    label_->move(x() - label_->width() - spacing_, y() + (height() - label_->height()) / 2);
  else
    label_->move(x(), y() - label_->height() - spacing_);
}

// Every move, including Place and SetLeft, brings the label along.
void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::setVisible(bool visible) {
  QLineEdit::setVisible(visible);
  label_->setVisible(visible);
}

}  // namespace platform
