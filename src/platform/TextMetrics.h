#pragma once

#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

// What GetTextMetrics answered, in pixels.
struct FontMetrics {
    int height = 0;  // ascent + descent, the line height
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;  // the base of dialog units
    int externalLeading = 0;
};

// Text measures for the core's layout and hit tests, in pixels at the
// screen's resolution (96 dots per inch in tests). Fonts are described by a
// LOGFONT as the system keeps them: lfHeight in tenths of a point, the face,
// lfWeight and lfItalic. Texts are UTF-8. Callable from any thread.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual FontMetrics Metrics(const LOGFONT& font) = 0;
    // GetTextExtentPoint32: the width of the text as one line (a line feed is
    // measured as a character) and the font's height.
    virtual SIZE TextExtent(const LOGFONT& font, std::string_view text) = 0;
};

}  // namespace plat
