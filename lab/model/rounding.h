// SPDX-License-Identifier: GPL-3.0-or-later
// The model's one rounding step: an extended intermediate stored as a float.
#pragma once

namespace lab {

inline float f32(long double x) { return static_cast<float>(x); }

}  // namespace lab
