// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/status_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::SetPanels(std::vector<Panel> panels) {
  // The widths are taken as given, and the whole bar is repainted.
  panels_ = std::move(panels);
  update();
}

QString StatusBar::PanelText(int index) const {
  // An index out of range gives an empty string.
  return index >= 0 && index < PanelCount() ? panels_[index].text : QString();
}

void StatusBar::SetPanelText(int index, const QString& text) {
  // Out-of-range indexes and unchanged text are ignored, so neither schedules a repaint.
  if (index < 0 || index >= PanelCount() || panels_[index].text == text) return;
  panels_[index].text = text;
  update();
}

QRect StatusBar::PanelBox(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  int left = 0;
  // Panels sit side by side from the left edge, so a panel starts at the sum of the widths before
  // it.
  for (int i = 0; i < index; ++i) left += panels_[i].width;
  // The last panel takes the rest of the bar.
  const int width =
      index + 1 == PanelCount() ? std::max(panels_[index].width, this->width() - left) : panels_[index].width;
  // The box is inset one pixel at top and bottom and two at the right, leaving a gap between
  // panels. For example, with widths 100 and 60 in a 300-pixel bar, the last box spans x 100 to
  // 297.
  return QRect(left, 1, width - 2, height() - 2);
}

// The text keeps three pixels clear of each side of its box.
QRect StatusBar::PanelTextRect(int index) const { return PanelBox(index).adjusted(3, 0, -3, 0); }

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  for (int i = 0; i < PanelCount(); ++i) {
    const Panel& panel = panels_[i];
    const QRect box = PanelBox(i);
    // Dark top and left edges with light bottom and right edges make each panel look sunken.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.setPen(palette().color(QPalette::WindowText));
    // Vertical centring is always added to the panel's own alignment.
    painter.drawText(PanelTextRect(i), int(panel.alignment | Qt::AlignVCenter), panel.text);
  }
}

}  // namespace platform
