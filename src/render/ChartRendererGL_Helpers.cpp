// The small helpers the OpenGL layers share, and the two layer entry points
// that draw nothing in the OpenGL view.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/CChart.h"
#include "render/ChartRendererGL.h"

namespace {

constexpr BYTE kTrueTypePrecision = 4;  // OUT_TT_PRECIS
constexpr BYTE kAntialiasedQuality = 4;
constexpr BYTE kVariableSwiss = 0x11;  // VARIABLE_PITCH | FF_SWISS
constexpr LONG kNormalWeight = 400;

BYTE Darken(BYTE channel, double factor) {
    return channel == 0 ? 0 : static_cast<BYTE>(std::trunc(channel * factor));
}

}  // namespace

LOGPEN MakeLogPen(UINT style, int width, COLORREF color) {
    return LOGPEN{style, {width, width}, color};
}

LOGFONT MakeLogFont(std::string_view face, int height) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = kNormalWeight;
    font.lfOutPrecision = kTrueTypePrecision;
    font.lfQuality = kAntialiasedQuality;
    font.lfPitchAndFamily = kVariableSwiss;
    const std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
    std::memcpy(font.lfFaceName, face.data(), length);
    return font;
}

int ChartRendererGL::GetBarLineWidth() const {
    const int spacing = m_chart ? m_chart->GetBarSpacingValue() : 0;
    if (spacing < 6) {
        return 1;
    }
    if (spacing < 12) {
        return 2;
    }
    if (spacing < 18) {
        return 3;
    }
    return spacing <= 70 ? 4 : 15;
}

double ChartRendererGL::RoundToTick(double price, double tick) const {
    const int decimals = m_chart ? m_chart->GetPriceDecimals() : 2;
    if (decimals < 0 || !std::isfinite(price)) {
        return price;
    }
    const double unit = std::pow(10.0, decimals);
    const double scaled = unit * price;
    if (!std::isfinite(scaled)) {
        return price;
    }
    // The tick in units of the last decimal, a hair added so that a tick
    // such as 0.29 whose product lands just below its whole count keeps it.
    // One finer than the decimal would divide by zero; it rounds to the
    // decimal instead.
    double step = std::trunc(unit * tick + 1e-9);
    if (!(step >= 1.0)) {
        step = 1.0;
    }
    // Floored rather than truncated, so a negative price (a spread) also
    // goes to the multiple below it, not the one nearer zero. Done in double:
    // an int would overflow for fine ticks of large prices.
    const double ticks = std::floor((scaled + 0.5) / step);
    return ticks * step / unit;
}

COLORREF ChartRendererGL::DarkenColor(COLORREF color, int percent) {
    const double factor = 1.0 - std::clamp(percent, 1, 100) / 100.0;
    return RGB(Darken(GetRValue(color), factor), Darken(GetGValue(color), factor),
               Darken(GetBValue(color), factor));
}

void ChartRendererGL::DrawBackground(int /*mouseX*/, int /*mouseY*/) {}

void ChartRendererGL::DrawAxisButton(int /*side*/, const RECT& /*button*/, int /*unused1*/, int /*unused2*/) {
}
