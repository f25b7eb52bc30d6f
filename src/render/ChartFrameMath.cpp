#include "render/ChartFrameMath.h"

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
    plot.top += MarginCut(height, topMarginPercent);
    plot.bottom -= MarginCut(height, bottomMarginPercent);
    return plot;
}

std::optional<int> ReanchorScrollX(int plotWidth, double rightMarginPercent, int barCount, int anchor,
                                   int barSpacing) {
    const auto margin = ToPixel(-(static_cast<double>(plotWidth) * rightMarginPercent / 100.0));
    if (!margin) {
        return std::nullopt;
    }
    const double bars = (static_cast<double>(barCount) - anchor) * barSpacing;
    if (!ToPixel(bars)) {
        return std::nullopt;
    }
    return AddPixels(*margin, static_cast<long long>(bars));
}

int ClampLastDrawnBar(int index, int barCount) {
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

std::string ReceivedRecordsText(int count) {
    return "Received " + std::to_string(count) + " historical records.";
}

std::pair<RECT, RECT> NoticeHalves(const RECT& area) {
    const int half = (area.bottom - area.top) / 2;
    RECT upper = area;
    upper.bottom = area.top + half;
    RECT lower = area;
    lower.top = area.bottom - half;
    return {upper, lower};
}

int ChangePriceField(int displayAs) {
    switch (displayAs) {
        case 1:
            return 16;
        case 2:
            return 32;
        default:
            return 8;
    }
}

}  // namespace render
