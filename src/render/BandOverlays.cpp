/*
 * Gives each band overlay code its lines in drawing order and turns one line into a per-bar value
 * function. The renderers call BandLinesOf for an overlay, then BandLineValue for each line it
 * returns.
 */
#include "render/BandOverlays.h"

#include <algorithm>

namespace render {

std::vector<BandLine> BandLinesOf(int overlay) {
    switch (overlay) {
        case kBollingerOverlay:
            return {{0, 106, -1}, {1, 29, -1}, {2, 107, -1}};
        case kDonchianOverlay:
            return {{0, 30, -1}, {1, 108, -1}};
        case kKeltnerOverlay:
            return {{0, 111, -1}, {1, 37, -1}, {2, 112, -1}};
        case kAdvantageOverlay:
            return {{0, 39, -1}, {1, 114, -1}};
        case kAlligatorOverlay:
            // Jaws, teeth, lips.
            return {{0, 109, 3}, {1, 110, 4}, {2, 36, 5}};
        default:
            return {};
    }
}

BarValue BandLineValue(const OverlayIndicator& indicator, const BandLine& line) {
    const int offset = line.offsetParam >= 0 ? std::max(indicator.Int(line.offsetParam), 0) : 0;
    const int series = line.series;
    // The lambda holds the indicator by reference, so it must not be called after the indicator is
    // gone.
    return [&indicator, offset, series](int bar) {
        // With offset 3, bar 5 reads bar 2, while bar 1 (1 - 3 < 0) reads its own value.
        const int source = bar - offset >= 0 ? bar - offset : bar;
        return indicator.Value(series, source);
    };
}

}  // namespace render
