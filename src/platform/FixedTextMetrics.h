#pragma once

#include <string_view>

#include "platform/TextMetrics.h"

namespace plat {

// Text measures that need no fonts, for the recording canvas and layout
// tests: every character (UTF-8 code point) is 6 px wide and a line 11 px
// high at 8 points, both scaled by the font's height in tenths of a point (0
// meaning 12 points, as for point fonts); face, weight and italic change
// nothing. Ascent is four fifths of the height.
class FixedTextMetrics : public TextMetrics {
public:
    FontMetrics Metrics(const LOGFONT& font) override;
    SIZE TextExtent(const LOGFONT& font, std::string_view text) override;
};

}  // namespace plat
