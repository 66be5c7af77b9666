// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only field with its caption label beside or above it. The label is
// a sibling widget named after the field plus "Label".

#include <QLabel>
#include <QLineEdit>

namespace platform {

enum class LabelPosition { Left, Above };

class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  LabeledEdit(QWidget* parent, const QString& name, const QString& caption,
              LabelPosition position = LabelPosition::Left, int spacing = 3);

  QLabel* EditLabel() const { return label_; }
  // Places the field and keeps its label beside it.
  void Place(int left, int top, int width, int height);
  void SetLeft(int left);
  // The label shows and hides with its field.
  void setVisible(bool visible) override;

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* label_;
  LabelPosition position_;
  int spacing_;
};

}  // namespace platform
