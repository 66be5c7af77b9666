// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours both programs paint with, in one place: the surfaces, text and
// pen colours of the desktop the windows were designed on. A window takes its
// colours from here, so the two programs and their tests agree on them.

#include <QColor>

namespace platform::palette {

// Plain colours of text, pens and surfaces.
inline constexpr QColor kBlack(0, 0, 0);
inline constexpr QColor kWhite(255, 255, 255);
inline constexpr QColor kRed(255, 0, 0);
inline constexpr QColor kGreen(0, 128, 0);
inline constexpr QColor kBlue(0, 0, 255);
inline constexpr QColor kNavy(0, 0, 128);
inline constexpr QColor kYellow(255, 255, 0);
inline constexpr QColor kFuchsia(255, 0, 255);

// The surface of forms and panels in both programs, and the grid of the charts.
inline constexpr QColor kSilver(192, 192, 192);
// Greyed-out text of disabled menu items and buttons.
inline constexpr QColor kGray(128, 128, 128);
// The face of buttons and of the forms drawn like them.
inline constexpr QColor kButtonFace(212, 208, 200);
// The warm white of the scheme, the step charts and the answer field.
inline constexpr QColor kCream(255, 251, 240);
// The pale yellow behind read-only info fields and the frequency charts.
inline constexpr QColor kInfoYellow(255, 255, 225);
// The circles of the filter's zeros on the z-plane, apart from the blue of
// the cross and the poles and from the figure's black and fuchsia.
inline constexpr QColor kZeroMarker(0, 128, 128);

}  // namespace platform::palette
