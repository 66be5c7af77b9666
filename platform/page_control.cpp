// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page_control.h"

namespace platform {

// Every change of the current tab goes through CurrentChanged, which decides whether pageShown is
// raised.
PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
  connect(this, &QTabWidget::currentChanged, this, &PageControl::CurrentChanged);
}

void PageControl::CurrentChanged(int index) {
  // passing_ is set while the control moves the selection itself, so those changes stay silent;
  // index -1 (no tabs left) raises nothing.
  if (passing_ || index < 0) return;
  emit pageShown(index, widget(index));
}

void PageControl::SetTabVisible(int index, bool visible) {
  if (index < 0 || index >= count() || isTabVisible(index) == visible) return;
  // Only hiding the tab on display moves the selection, and only before the tab is hidden.
  if (!visible && index == currentIndex()) {
    // The first visible tab after index wins, then the search wraps to the start; e.g. with tabs 0
    // to 3, tab 3 hidden and tab 2 current, hiding 2 selects 0.
    int next = -1;
    for (int i = index + 1; i < count() && next < 0; ++i)
      if (isTabVisible(i)) next = i;
    for (int i = 0; i < index && next < 0; ++i)
      if (isTabVisible(i)) next = i;
    if (next >= 0) {
      passing_ = true;
      setCurrentIndex(next);
      passing_ = false;
    }
  }
  passing_ = true;  // the tab bar may move the selection itself
  setTabVisible(index, visible);
  passing_ = false;
  // With every tab hidden no page is left on display.
  bool anyVisible = false;
  for (int i = 0; i < count(); ++i) anyVisible = anyVisible || isTabVisible(i);
  // The current page is hidden once no tab is visible and shown again when one becomes visible.
  if (QWidget* page = currentWidget()) page->setVisible(anyVisible);
}

bool PageControl::SetActivePage(int index) {
  // A hidden or out-of-range tab is refused and the current page stays.
  if (index < 0 || index >= count() || !isTabVisible(index)) return false;
  setCurrentIndex(index);
  return true;
}

}  // namespace platform
