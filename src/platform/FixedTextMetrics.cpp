/*
 * Computes text measures without fonts, from the font's height alone. Results depend only on
 * lfHeight and the number of code points.
 */
#include "platform/FixedTextMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/GdiObjects.h"

namespace plat {
namespace {

constexpr int kWidthAt8Points = 6;
constexpr int kTenthsAt8Points = 80;
constexpr int kDefaultTenths = 120;
constexpr int kDpi = 96;

int LineHeight(const LOGFONT& font) {
    return PointFontPixelHeight(font.lfHeight, kDpi);
}

int Width(const LOGFONT& font, int characters) {
    // llabs works on a long long, so negating INT_MIN cannot overflow; the result is then clamped
    // back into int. At 120 tenths, one character is 6 * 120 / 80 = 9 px.
    const long long tenths = font.lfHeight == 0 ? kDefaultTenths : std::llabs(font.lfHeight);
    const int clamped = static_cast<int>(std::min<long long>(tenths, std::numeric_limits<int>::max()));
    return MulDiv(kWidthAt8Points * characters, clamped, kTenthsAt8Points);
}

int CodePoints(std::string_view text) {
    int count = 0;
    for (unsigned char c : text) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which is two
        // bytes, counts once.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

FontMetrics FixedTextMetrics::Metrics(const LOGFONT& font) {
    const int height = LineHeight(font);
    // Descent is the remainder, so ascent plus descent always equals the line height.
    const int ascent = MulDiv(height, 4, 5);
    return FontMetrics{height, ascent, height - ascent, Width(font, 1), 0};
}

SIZE FixedTextMetrics::TextExtent(const LOGFONT& font, std::string_view text) {
    return SIZE{Width(font, CodePoints(text)), LineHeight(font)};
}

}  // namespace plat
