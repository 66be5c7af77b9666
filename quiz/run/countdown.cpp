// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/countdown.h"

namespace quiz {
namespace {

QString TwoDigits(int value) {
  return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

}  // namespace

Countdown StartCountdown(int timeLimit) {
  Countdown countdown;
  // A limit of 0 or less gives −1 minutes either way; clamping first keeps
  // the subtraction clear of overflow for any stored number.
  countdown.minutes = (timeLimit > 0 ? timeLimit : 0) - 1;
  countdown.seconds = 58;
  countdown.running = countdown.minutes >= 0;
  return countdown;
}

bool TickCountdown(Countdown& countdown) {
  if (!countdown.running) return false;
  if (--countdown.seconds < 0) {
    countdown.seconds = 59;
    --countdown.minutes;
  }
  if (countdown.minutes == 0 && countdown.seconds == 0) {
    countdown.running = false;
    return true;
  }
  return false;
}

QString TimeText(const Countdown& countdown) {
  return QStringLiteral("Время: ") + TwoDigits(countdown.minutes) + QStringLiteral(" мин ") +
         TwoDigits(countdown.seconds) + QStringLiteral(" сек");
}

}  // namespace quiz
