// The OpenGL price ruler: its background, the dotted line down its middle,
// the scroll-margin guides with their triangles and the horizontal grid at
// the ruler's price step. The step and the rows of the grid are the GDI
// ruler's; the labels on them belong to the price markers' layer.

#include <array>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/Color.h"
#include "gl/DrawContext.h"
#include "gl/RenderContext.h"
#include "gl/Scopes.h"
#include "platform/ShellColors.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGL.h"
#include "render/RulerPens.h"

namespace {

// The grid lies this many steps behind the layer, behind the price bars and
// overlays drawn before it.
constexpr int kGridBehindSteps = 15;

}  // namespace

void ChartRendererGL::DrawPriceRuler() {
    if (!m_chart) {
        return;
    }
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const auto& prefs = m_chart->GetPreferences();
    const RECT ruler = m_chart->GetRect(kRegionPriceRuler);
    StepLayers(1);
    dc.FillRect(&ruler, GL::Color::FromColorRef(prefs.COLOR_RULER_BG));
    if (!m_chart->HasBars()) {
        return;
    }
    const RECT priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT rightHalf = m_chart->GetRect(kRegionRulerRight);
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
    const LOGPEN solid = MakeLogPen(PS_SOLID, 1, shade);

    // A fresh context has a pen of its own but none meant for the guides:
    // they take the solid shade, as their triangles do.
    dc.SelectPen(solid);
    const LOGPEN previous = dc.SelectPen(MakeLogPen(PS_DOT, 1, shade));
    StepLayers(1);
    dc.MoveTo(rightHalf.left, rightHalf.top);
    dc.LineTo(rightHalf.left, rightHalf.bottom);
    dc.SelectPen(previous);

    const render::MarginGuides guides = render::MarginGuideRows(*m_chart, ruler.top);
    StepLayers(1);
    for (const int y : {guides.top, guides.bottom}) {
        dc.MoveTo(ruler.left, y);
        dc.LineTo(ruler.right, y);
    }
    StepLayers(1);
    dc.SelectBrush(shade);
    for (const int y : {guides.top, guides.bottom}) {
        const std::array<POINT, 4> triangle{
            {{ruler.left, y}, {ruler.left + 4, y - 4}, {ruler.left + 4, y + 4}, {ruler.left, y}}};
        dc.Polygon(triangle.data(), static_cast<int>(triangle.size()));
    }

    dc.SelectPen(MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, prefs.COLOR_CHART_GRID_LINES));
    const GL::ScissorScope scissor(priceArea, m_target.GetViewport());
    StepLayers(1);
    for (const int y : render::PriceGridRows(*m_chart)) {
        StepLayers(-kGridBehindSteps);
        dc.MoveTo(ruler.left + 4, y);
        dc.LineTo(priceArea.left, y);
        StepLayers(kGridBehindSteps);
    }
}
