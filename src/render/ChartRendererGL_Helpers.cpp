// The small helpers the OpenGL layers share, and the two layer entry points
// that draw nothing in the OpenGL view.

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "chart/CChart.h"
#include "render/ChartFrameMath.h"
#include "render/ChartRendererGL.h"

namespace {

// The precision, quality and pitch codes are written into the LOGFONT as raw bytes, so the font
// can be built here without the GDI header constants.
constexpr BYTE kTrueTypePrecision = 4;  // OUT_TT_PRECIS
constexpr BYTE kAntialiasedQuality = 4;
constexpr BYTE kVariableSwiss = 0x11;  // VARIABLE_PITCH | FF_SWISS
constexpr LONG kNormalWeight = 400;

}  // namespace

// The width goes into both members of the point; GDI reads only the x member of lopnWidth for a
// pen's width.
LOGPEN MakeLogPen(UINT style, int width, COLORREF color) {
    return LOGPEN{style, {width, width}, color};
}

// The shift is added to the current GL matrix, so repeated calls keep moving later drawing n layer
// steps further each time until a matrix scope restores it.
void StepLayers(int n) {
    glTranslated(0, 0, kLayerStep * n);
}

LOGFONT MakeLogFont(std::string_view face, int height) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = kNormalWeight;
    font.lfOutPrecision = kTrueTypePrecision;
    font.lfQuality = kAntialiasedQuality;
    font.lfPitchAndFamily = kVariableSwiss;
    // The name is cut to LF_FACESIZE - 1 characters, and the zero-initialised font leaves the last
    // byte zero, so lfFaceName always ends in a terminator: a 40-character face keeps its first 31
    // characters.
    const std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
    std::memcpy(font.lfFaceName, face.data(), length);
    return font;
}

int ChartRendererGL::GetBarLineWidth() const {
    // Without a chart, a bar spacing of 0 is passed on.
    return render::BarLineWidth(m_chart ? m_chart->GetBarSpacingValue() : 0);
}

double ChartRendererGL::RoundToTick(double price, double tick) const {
    // Without a chart, prices round to 2 decimals.
    return render::RoundToTick(price, tick, m_chart ? m_chart->GetPriceDecimals() : 2);
}

COLORREF ChartRendererGL::DarkenColor(COLORREF color, int percent) {
    return render::DarkenColor(color, percent);
}

void ChartRendererGL::DrawBackground(int /*mouseX*/, int /*mouseY*/) {}

void ChartRendererGL::DrawAxisButton(int /*side*/, const RECT& /*button*/, int /*unused1*/, int /*unused2*/) {
}
