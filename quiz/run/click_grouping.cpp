// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/click_grouping.h"

namespace quiz {

bool ClickGrouping::StartsClick(quint64 time, int interval) {
  if (time == 0) return true;
  const auto now = static_cast<quint32>(time);
  // Unsigned, so a clock that wrapped still gives the time between; one
  // that went back gives a huge span and a click of its own.
  const bool sameClick = previous_ && static_cast<quint32>(now - *previous_) < static_cast<quint32>(qMax(interval, 0));
  previous_ = now;
  return !sameClick;
}

}  // namespace quiz
