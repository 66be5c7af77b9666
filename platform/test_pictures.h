// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests of drawing at a device pixel ratio: where a logical pixel lies in
// device pixels, and whether a picture drawn at a ratio shows the 1× figure.

#include <gtest/gtest.h>

#include <QImage>
#include <QRgb>

#include <cmath>

namespace platform {

// The first device pixel of logical pixel column or row `v` at `ratio`.
inline int DeviceEdge(int v, qreal ratio) { return static_cast<int>(std::ceil(v * ratio - 0.5)); }

// Every pixel of `one` (the figure at 1×) in `colour` has `colour` among the
// device pixels of `scaled` (the figure at `ratio`) within `reach` logical
// pixels of it, and every device pixel in `colour` lies on or next to a pixel
// of `one` in `colour`. Reports at most five faults.
inline void ExpectSameFigure(const QImage& one, const QImage& scaled, qreal ratio, QRgb colour, int reach) {
  int faults = 0;
  for (int y = 0; y < one.height() && faults < 5; ++y)
    for (int x = 0; x < one.width() && faults < 5; ++x) {
      if (one.pixel(x, y) != colour) continue;
      bool found = false;
      for (int ky = DeviceEdge(y - reach, ratio); ky < DeviceEdge(y + 1 + reach, ratio); ++ky)
        for (int kx = DeviceEdge(x - reach, ratio); kx < DeviceEdge(x + 1 + reach, ratio); ++kx)
          found |= scaled.valid(kx, ky) && scaled.pixel(kx, ky) == colour;
      if (!found) ADD_FAILURE() << "nothing at " << x << "," << y << " (" << ++faults << ")";
    }
  for (int ky = 0; ky < scaled.height() && faults < 5; ++ky)
    for (int kx = 0; kx < scaled.width() && faults < 5; ++kx) {
      if (scaled.pixel(kx, ky) != colour) continue;
      const int x = static_cast<int>((kx + 0.5) / ratio), y = static_cast<int>((ky + 0.5) / ratio);
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near |= one.valid(x + dx, y + dy) && one.pixel(x + dx, y + dy) == colour;
      if (!near) ADD_FAILURE() << "stray device pixel " << kx << "," << ky << " (" << ++faults << ")";
    }
}

}  // namespace platform
