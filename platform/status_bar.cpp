#include "platform/status_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::SetPanels(std::vector<Panel> panels) {
  panels_ = std::move(panels);
  update();
}

QString StatusBar::PanelText(int index) const {
  return index >= 0 && index < PanelCount() ? panels_[index].text : QString();
}

void StatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= PanelCount() || panels_[index].text == text) return;
  panels_[index].text = text;
  update();
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  int left = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    const Panel& panel = panels_[i];
    // The last panel takes the rest of the bar.
    const int width = i + 1 == panels_.size() ? std::max(panel.width, this->width() - left) : panel.width;
    const QRect box(left, 1, width - 2, height() - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(box.adjusted(3, 0, -3, 0), int(panel.alignment | Qt::AlignVCenter), panel.text);
    left += panel.width;
  }
}

}  // namespace platform
