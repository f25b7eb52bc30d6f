/*
 * Maps values onto a symmetric pane scale and formats the labels at its ends. MagnitudeSearch
 * collects the largest absolute drawable value. That value becomes ZeroCentredScale's magnitude,
 * which is half the height, and Y and ZeroLine then place values in pixels.
 */
#include "render/ZeroCentredScale.h"

#include <cmath>

#include "platform/StrFormat.h"
#include "render/PaneScale.h"

namespace render {

void MagnitudeSearch::Include(double value) {
    if (!IsDrawableValue(value)) {
        return;
    }
    const double size = std::fabs(value);
    if (size > magnitude) {
        magnitude = size;
    }
}

ZeroCentredScale::ZeroCentredScale(double top_, double span_, double magnitude_)
    : top(top_), span(span_), magnitude(magnitude_ > 0.0 && std::isfinite(magnitude_) ? magnitude_ : 1.0) {}

double ZeroCentredScale::Y(double value) const {
    return top + span - span * (value + magnitude) / (2.0 * magnitude);
}

double ZeroCentredScale::ZeroLine() const {
    // This reduces to top + span / 2 + 1: with top 10 and span 100 it gives 61, while Y(0) gives
    // 60.
    return top + span - span * magnitude / (2.0 * magnitude) + 1.0;
}

std::string FixedLabel(double value, int decimals) {
    return plat::StrFormat("%0.*f", decimals, value);
}

std::string NegativeEndLabel(double value, int decimals) {
    return plat::StrFormat("(%0.*f)", decimals, value);
}

}  // namespace render
