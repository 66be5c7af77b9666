// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages with tabs that can be hidden. Bringing a page up raises pageShown;
// when the tab of the page on display is hidden, the display passes on to the
// next page whose tab is still visible (after the last page, to the first
// visible one), and pages reached that way raise nothing: nobody chose them.
// Once every tab is hidden no page is shown at all.

#include <QTabWidget>

namespace platform {

class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageControl(QWidget* parent = nullptr);

  void SetTabVisible(int index, bool visible);
  bool TabVisible(int index) const { return isTabVisible(index); }
  // Brings the page up when its tab is visible; returns whether it did.
  bool SetActivePage(int index);

 signals:
  void pageShown(int index, QWidget* page);

 private:
  void CurrentChanged(int index);

  bool passing_ = false;
};

}  // namespace platform
