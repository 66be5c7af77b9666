// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presses that the user meant as one click. The desktop reports the second
// press of a double click as a press of its own, and a button takes each
// press as a click; on "Ответить" the second would answer the next question,
// empty, before the student has seen it. A press that comes within the
// desktop's double-click interval of the press before it belongs to that
// press's click.

#include <QtGlobal>

#include <optional>

namespace quiz {

class ClickGrouping {
 public:
  // A press at `time`, in milliseconds of the input events' clock (the X
  // server's, which wraps at 2^32); `interval` is the double-click interval.
  // True when the press starts a click of its own. A press without a time
  // (0, as events made by a program have) is one, and is no reference for
  // the next. A burst of presses each within the interval of the one before
  // is one click: a held key's repeats answer nothing either.
  bool StartsClick(quint64 time, int interval);

 private:
  std::optional<quint32> previous_;
};

}  // namespace quiz
