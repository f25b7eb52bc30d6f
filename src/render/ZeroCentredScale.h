#pragma once

#include <string>

// The scale of the panes drawn about a zero line (MACD, momentum, TRIX,
// money flow, %B, KST bars, gator, probability, commitments of traders):
// symmetric, its half-height the largest magnitude in view. Apart from any
// drawing, for both renderers.

namespace render {

// The largest magnitude seen; values that cannot be drawn never enter it.
struct MagnitudeSearch {
    double magnitude = 0.0;

    void Include(double value);
};

// A value v lies at top + span - span x (v + M) / (2 M): +M at top, -M at
// top + span. The zero line lies one pixel below the y of 0. A magnitude of
// 0 (or one that is not finite) maps as 1, so the mapping is always defined.
struct ZeroCentredScale {
    double top = 0.0;
    double span = 0.0;
    double magnitude = 1.0;

    ZeroCentredScale(double top, double span, double magnitude);

    double Y(double value) const;
    double ZeroLine() const;
};

// "%0.<decimals>f" of the value, and the same in parentheses for the
// negative end of a symmetric scale.
std::string FixedLabel(double value, int decimals);
std::string NegativeEndLabel(double value, int decimals);

}  // namespace render
