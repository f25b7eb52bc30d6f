#pragma once

#include "platform/WinTypes.h"

namespace plat {

// The shell's colour functions on their hue, luminance and saturation scale
// of 0 to 240, with the integer rounding of the classic conversion, and the
// colour formulas the drawing code builds on them.

inline constexpr WORD kHlsMax = 240;
inline constexpr WORD kRgbMax = 255;
// The hue given to greys, which have none.
inline constexpr WORD kHueUndefined = kHlsMax * 2 / 3;

// ColorRGBToHLS. A null pointer is skipped.
void ColorRGBToHLS(COLORREF color, WORD* hue, WORD* luminance, WORD* saturation);

// ColorHLSToRGB. Luminance and saturation above 240 count as 240; hue counts
// modulo 240.
COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation);

// ColorAdjustLuma: n in tenths of a percent. With scale, a positive n moves
// the luminance that share of the way up to 240 and a negative n that share
// of the way down to 0; without scale, n is a share of the whole scale added
// to the luminance. The result is clamped to 0..240, hue and saturation are
// kept, and n = 0 answers the colour unchanged.
COLORREF ColorAdjustLuma(COLORREF color, int n, BOOL scale);

// The contrast (or "ruler shade") colour: the luminance moved by step toward
// the middle of the scale from its side (120 or less: up; above 120: down).
COLORREF ContrastColor(COLORREF color, int step);

// The shade of a fill colour: 33 % lighter (ColorAdjustLuma +330, scaled)
// when its luminance is below 100, else 33 % darker.
COLORREF ShadeColor(COLORREF color);

}  // namespace plat
