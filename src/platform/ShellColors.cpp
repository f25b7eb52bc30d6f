/*
 * Converts COLORREF values to hue, luminance and saturation on a 0..kHlsMax scale and back,
 * rounding with integer arithmetic. ColorAdjustLuma, ContrastColor and ShadeColor each convert to
 * HLS, change only the luminance, and convert back with the same hue and saturation. ShadeColor
 * calls ColorAdjustLuma, which calls both conversions.
 */
#include "platform/ShellColors.h"

#include <algorithm>

namespace plat {
namespace {

// Integer arithmetic throughout, as the classic conversion does it.
int HueToRgb(int n1, int n2, int hue) {
    // Wraps the hue once, so the offsets of plus or minus kHlsMax/3 that ColorHLSToRGB adds come
    // back into range.
    if (hue < 0) {
        hue += kHlsMax;
    }
    if (hue > kHlsMax) {
        hue -= kHlsMax;
    }
    // The channel rises from n1 to n2 over the first sixth of the circle, stays at n2 until half,
    // falls back to n1 by two thirds, then stays at n1. Adding kHlsMax/12 before dividing by
    // kHlsMax/6 rounds to the nearest value.
    if (hue < kHlsMax / 6) {
        return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    }
    if (hue < kHlsMax / 2) {
        return n2;
    }
    if (hue < kHlsMax * 2 / 3) {
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    }
    return n1;
}

// Clamping keeps rounded results inside the byte range 0..kRgbMax.
BYTE ToChannel(int value) {
    return static_cast<BYTE>(std::clamp(value, 0, static_cast<int>(kRgbMax)));
}

WORD Luminance(COLORREF color) {
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    ColorRGBToHLS(color, &hue, &luminance, &saturation);
    return luminance;
}

}  // namespace

void ColorRGBToHLS(COLORREF color, WORD* hue, WORD* luminance, WORD* saturation) {
    const int red = GetRValue(color);
    const int green = GetGValue(color);
    const int blue = GetBValue(color);
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});

    // The mean of the highest and lowest channel is rescaled to 0..kHlsMax, and adding kRgbMax
    // before the division rounds to the nearest value.
    const int l = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // A grey (all channels equal) keeps kHueUndefined and saturation 0.
    int h = kHueUndefined;
    int s = 0;
    if (high != low) {
        const int range = high - low;
        // Neither divisor can be zero here, because high differs from low.
        if (l <= kHlsMax / 2) {
            s = (range * kHlsMax + (high + low) / 2) / (high + low);
        } else {
            s = (range * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
        }
        // Each delta is that channel's distance below the highest channel, in sixths of the hue
        // circle. The hue starts at 0, a third or two thirds, depending on which channel is
        // highest.
        const int redDelta = ((high - red) * (kHlsMax / 6) + range / 2) / range;
        const int greenDelta = ((high - green) * (kHlsMax / 6) + range / 2) / range;
        const int blueDelta = ((high - blue) * (kHlsMax / 6) + range / 2) / range;
        if (red == high) {
            h = blueDelta - greenDelta;
        } else if (green == high) {
            h = kHlsMax / 3 + redDelta - blueDelta;
        } else {
            h = kHlsMax * 2 / 3 + greenDelta - redDelta;
        }
        if (h < 0) {
            h += kHlsMax;
        }
        if (h > kHlsMax) {
            h -= kHlsMax;
        }
    }
    // Each output pointer may be null and is then skipped.
    if (hue) {
        *hue = static_cast<WORD>(h);
    }
    if (luminance) {
        *luminance = static_cast<WORD>(l);
    }
    if (saturation) {
        *saturation = static_cast<WORD>(s);
    }
}

COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation) {
    const int h = hue % kHlsMax;
    const int l = std::min(luminance, kHlsMax);
    const int s = std::min(saturation, kHlsMax);
    // Zero saturation gives a grey whatever the hue, so the kHueUndefined from ColorRGBToHLS comes
    // back as grey.
    if (s == 0) {
        const BYTE grey = ToChannel(l * kRgbMax / kHlsMax);
        return RGB(grey, grey, grey);
    }
    // magic2 is the top of the channel range and magic1 = 2*l - magic2 its bottom. Red samples the
    // hue a third ahead of the hue, blue a third behind it.
    const int magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                        : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int magic1 = 2 * l - magic2;
    const auto channel = [&](int channelHue) {
        return ToChannel((HueToRgb(magic1, magic2, channelHue) * kRgbMax + kHlsMax / 2) / kHlsMax);
    };
    return RGB(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

COLORREF ColorAdjustLuma(COLORREF color, int n, BOOL scale) {
    // Returns the color untouched, so no rounding is lost in a round trip.
    if (n == 0) {
        return color;
    }
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    ColorRGBToHLS(color, &hue, &luminance, &saturation);
    // 64-bit products: n may be any int.
    const std::int64_t l = luminance;
    std::int64_t adjusted = l;
    // Without scale, n is added in thousandths of full scale. With scale, n/1000 is the fraction
    // of the distance to kHlsMax (n > 0) or to 0 (n < 0); for example n = 500 moves halfway to
    // kHlsMax.
    if (!scale) {
        adjusted = l + std::int64_t{n} * kHlsMax / 1000;
    } else if (n > 0) {
        adjusted = l + (kHlsMax - l) * n / 1000;
    } else {
        adjusted = l + l * n / 1000;
    }
    adjusted = std::clamp<std::int64_t>(adjusted, 0, kHlsMax);
    return ColorHLSToRGB(hue, static_cast<WORD>(adjusted), saturation);
}

COLORREF ContrastColor(COLORREF color, int step) {
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    ColorRGBToHLS(color, &hue, &luminance, &saturation);
    // Luminance moves step away from the middle: dark colors get lighter and light ones get
    // darker.
    const int moved = luminance <= kHlsMax / 2 ? luminance + step : luminance - step;
    return ColorHLSToRGB(hue, static_cast<WORD>(std::clamp(moved, 0, static_cast<int>(kHlsMax))), saturation);
}

COLORREF ShadeColor(COLORREF color) {
    constexpr WORD kDarkBelow = 100;
    constexpr int kShade = 330;
    // Lightens a color whose luminance is below 100 by a third of the way to kHlsMax; any other
    // color is darkened by a third of its luminance.
    return ColorAdjustLuma(color, Luminance(color) < kDarkBelow ? kShade : -kShade, TRUE);
}

}  // namespace plat
