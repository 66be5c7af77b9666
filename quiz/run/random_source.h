// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the draw of a run takes its random positions from.

#include <functional>

namespace quiz {

// Returns r with 0 <= r < n (n >= 1), each value equally likely.
using RandomBelow = std::function<int(int n)>;

// The program's source: re-seeded from the high-resolution clock before
// every draw.
int ClockSeededBelow(int n);

}  // namespace quiz
