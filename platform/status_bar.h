// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of fixed-width panels, each with its own text and alignment.

#include <QString>
#include <QWidget>

#include <vector>

namespace platform {

class StatusBar : public QWidget {
  Q_OBJECT

 public:
  struct Panel {
    QString text;
    int width;
    Qt::Alignment alignment;
  };

  explicit StatusBar(QWidget* parent = nullptr);
  void SetPanels(std::vector<Panel> panels);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);
  // Where the panel's text is drawn; the text is cut at its edges.
  QRect PanelTextRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PanelBox(int index) const;

  std::vector<Panel> panels_;
};

}  // namespace platform
