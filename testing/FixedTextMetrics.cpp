/*
 * Gives text measurements that depend only on the font height and the code point count, so layout
 * numbers are the same on every machine.
 */
#include "testing/FixedTextMetrics.h"

#include <cstdlib>

namespace testing_support {
namespace {

constexpr int kWidthAt8Points = 6;
constexpr int kTenthsAt8Points = 80;

// Points to pixels at 96 dots per inch: tenths * 96 / 720.
int LineHeight(const LOGFONT& font) {
    return MulDiv(std::abs(font.lfHeight), 96, 720);
}

int Width(const LOGFONT& font, int characters) {
    // Example: `lfHeight` 80 gives a width of 6×1×80/80 = 6 per character, and a line height of
    // 80×96/720 ≈ 10.67, which `MulDiv` rounds to 11.
    return MulDiv(kWidthAt8Points * characters, std::abs(font.lfHeight), kTenthsAt8Points);
}

int CodePoints(std::string_view text) {
    int count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so the two-byte `"é"` counts once.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

plat::FontMetrics FixedTextMetrics::Metrics(const LOGFONT& font) {
    const int height = LineHeight(font);
    // With height 11 the ascent is 8.8, rounded to 9, which leaves a descent of 2.
    const int ascent = MulDiv(height, 4, 5);
    return plat::FontMetrics{height, ascent, height - ascent, Width(font, 1), 0};
}

SIZE FixedTextMetrics::TextExtent(const LOGFONT& font, std::string_view text) {
    return SIZE{Width(font, CodePoints(text)), LineHeight(font)};
}

}  // namespace testing_support
