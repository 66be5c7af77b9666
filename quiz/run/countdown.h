// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown of a run's time limit, advanced by one-second ticks that the
// caller delivers, so it runs the same under a real timer and in tests.

#include <QString>

namespace quiz {

struct Countdown {
  int minutes = 0;
  int seconds = 0;
  bool running = false;  // whether the one-second ticker runs
};

// Starts at TimeLimit − 1 minutes and 58 seconds; a limit of 0 or less runs
// no ticker, and the run has no time limit.
Countdown StartCountdown(int timeLimit);

// One second; true when the time is up with this tick, which stops the ticker.
bool TickCountdown(Countdown& countdown);

// "Время: 11 мин 57 сек"; values below 10 get a leading "0".
QString TimeText(const Countdown& countdown);

}  // namespace quiz
