/*
 * Computes frame geometry, texts and colour adjustments from plain numbers. Pixel results go
 * through ToPixel and AddPixels, so a value that cannot be a pixel becomes 0 or no result instead
 * of overflowing. The colour helpers work channel by channel through GetRValue, GetGValue,
 * GetBValue and RGB.
 */
#include "render/ChartFrameMath.h"

#include <algorithm>
#include <cmath>

#include "render/PixelGuard.h"

namespace render {

namespace {

// trunc(length x percent / 100), 0 when that is not a pixel count.
int MarginCut(int length, double percent) {
    return ToPixel(static_cast<double>(length) * percent / 100.0).value_or(0);
}

}  // namespace

RECT PlotRect(const RECT& priceArea, double topMarginPercent, double bottomMarginPercent) {
    RECT plot = priceArea;
    const int height = priceArea.bottom - priceArea.top;
    // With a height of 200, a 5% top margin cuts 10 rows and a 2.5% bottom margin cuts 5.
    plot.top += MarginCut(height, topMarginPercent);
    plot.bottom -= MarginCut(height, bottomMarginPercent);
    return plot;
}

std::optional<int> ReanchorScrollX(int plotWidth, double rightMarginPercent, int barCount, int anchor,
                                   int barSpacing) {
    // The margin enters negated: plot width 800 with a 10% margin gives -80; with 100 bars, anchor
    // 90 and spacing 6 the bars add 60, for a scroll of -20.
    const auto margin = ToPixel(-(static_cast<double>(plotWidth) * rightMarginPercent / 100.0));
    if (!margin) {
        return std::nullopt;
    }
    const double bars = (static_cast<double>(barCount) - anchor) * barSpacing;
    // Checked before the cast to long long, so the cast only sees values that fit.
    if (!ToPixel(bars)) {
        return std::nullopt;
    }
    return AddPixels(*margin, static_cast<long long>(bars));
}

int ClampLastDrawnBar(int index, int barCount) {
    // The upper bound is applied first, so a count of 0 turns the index into -1 and then into 0.
    if (index >= barCount) {
        index = barCount - 1;
    }
    return index < 0 ? 0 : index;
}

std::string SamplePrice(int decimals) {
    if (decimals >= 3) {
        return "$ 8888.8888";
    }
    if (decimals < 0) {
        return "$ 8888-8/88";
    }
    return "$ 8888.88";
}

COLORREF InverseColor(COLORREF color) {
    return RGB(static_cast<BYTE>(255 - GetRValue(color)), static_cast<BYTE>(255 - GetGValue(color)),
               static_cast<BYTE>(255 - GetBValue(color)));
}

namespace {

// The relative luminance of a screen colour, 0 (black) to 1 (white).
double Luminance(COLORREF color) {
    const auto linear = [](BYTE channel) {
        const double c = channel / 255.0;
        // The sRGB linearisation of a channel, which relative luminance is weighted from.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(color)) + 0.7152 * linear(GetGValue(color)) +
           0.0722 * linear(GetBValue(color));
}

double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Runs from 1 (same colour) to 21 (black on white); the 0.05 keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

COLORREF LegibleOn(COLORREF text, COLORREF background) {
    constexpr double kReadable = 3.0;
    // Toward whichever end stands out more from the background.
    const int target =
        Contrast(RGB(255, 255, 255), background) >= Contrast(RGB(0, 0, 0), background) ? 255 : 0;
    COLORREF shown = text;
    // Each step moves from the original text colour, not the previous step, by tenth/10 of the
    // way, and stops at the first readable one; at the tenth step it is pure white or black,
    // returned even if still below 3.
    for (int tenth = 1; tenth <= 10 && Contrast(shown, background) < kReadable; ++tenth) {
        const auto toward = [&](BYTE channel) {
            // Integer arithmetic truncated toward zero: channel 100 toward 255 at tenth 3 gives
            // 100 + 465 / 10 = 146.
            return static_cast<BYTE>(channel + (target - channel) * tenth / 10);
        };
        shown = RGB(toward(GetRValue(text)), toward(GetGValue(text)), toward(GetBValue(text)));
    }
    return shown;
}

std::string ReceivedRecordsText(int count) {
    return "Received " + std::to_string(count) + " historical records.";
}

std::pair<RECT, RECT> NoticeHalves(const RECT& area) {
    const int half = (area.bottom - area.top) / 2;
    RECT upper = area;
    upper.bottom = area.top + half;
    RECT lower = area;
    // With an odd height the middle row belongs to neither half: top 0 and bottom 11 give 0..5 and
    // 6..11.
    lower.top = area.bottom - half;
    return {upper, lower};
}

int BarLineWidth(int barSpacing) {
    if (barSpacing < 6) {
        return 1;
    }
    if (barSpacing < 12) {
        return 2;
    }
    if (barSpacing < 18) {
        return 3;
    }
    // Above 70 the width jumps from 4 straight to 15.
    return barSpacing <= 70 ? 4 : 15;
}

double RoundToTick(double price, double tick, int decimals) {
    if (decimals < 0 || !std::isfinite(price) || !std::isfinite(tick)) {
        return price;
    }
    const double unit = std::pow(10.0, decimals);
    const double scaled = unit * price;
    if (!std::isfinite(scaled)) {
        return price;
    }
    // The tick in units of the last decimal, a hair added so that a tick
    // such as 0.29 whose product lands just below its whole count keeps it.
    const double step = std::max(1.0, std::trunc(std::fabs(tick) * unit + 1e-9));
    // In double: an int would overflow for fine ticks of large prices.
    const double ticks = std::floor((scaled + 0.5) / step);
    return ticks * step / unit;
}

COLORREF DarkenColor(COLORREF color, int percent) {
    // A percentage of 0 still darkens by 1%, and 100 gives black; channel 200 at 25% becomes 150.
    const double factor = 1.0 - std::clamp(percent, 1, 100) / 100.0;
    const auto darken = [factor](BYTE channel) { return static_cast<BYTE>(std::trunc(channel * factor)); };
    return RGB(darken(GetRValue(color)), darken(GetGValue(color)), darken(GetBValue(color)));
}

}  // namespace render
