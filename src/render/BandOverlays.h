#pragma once

// The overlays drawn as lines that follow the price, one pen per line and
// no fill: Bollinger bands, Donchian channel, Keltner bands, advantage lines
// and the alligator, whose lines are moved right by their own number of
// bars. Both renderers draw these lines with the moving averages' geometry
// (MovingAverageLines.h) from the values given here.

#include <vector>

#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"

namespace render {

inline constexpr int kBollingerOverlay = 29;
inline constexpr int kDonchianOverlay = 30;
inline constexpr int kAlligatorOverlay = 36;
inline constexpr int kKeltnerOverlay = 37;
inline constexpr int kAdvantageOverlay = 39;

// One line: its pen, its values and, for the alligator, the int parameter
// holding how many bars it is moved right (-1: none).
struct BandLine {
    int penParam;
    int series;
    int offsetParam;
};

// The lines of one of the five overlays in drawing order; none for any
// other code.
std::vector<BandLine> BandLinesOf(int overlay);

// The value the line draws at a bar: the indicator's own for an unmoved
// line; for a line moved o bars right the value of bar j - o, or bar j's own
// where j - o lies before the first bar. An offset below 0 would draw values
// of bars not yet drawn, so it counts as 0.
BarValue BandLineValue(const OverlayIndicator& indicator, const BandLine& line);

// The int and double parameters that shape the overlays' values, for the
// fingerprint of their OpenGL lists.
inline constexpr int kBandIntParams = 8;
inline constexpr int kBandDoubleParams = 4;

}  // namespace render
