// The pane fills and the static part of the price ruler: its background,
// the guides of the scroll margins and the horizontal ruling at the price
// step. The labels on the same step are the price markers' layer.
#include <array>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/CanvasStateScope.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"

namespace {

// The small triangle at the ruler's left edge pointing into the price area.
void DrawGuideTriangle(plat::GdiCanvas& canvas, int left, int y) {
    const std::array<POINT, 4> points{{{left, y}, {left + 4, y - 4}, {left + 4, y + 4}, {left, y}}};
    canvas.Polygon(points);
}

}  // namespace

void ChartRendererGDI::DrawPaneBackgrounds() {
    if (!m_chart || !m_chart->HasBars()) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const COLORREF background = m_chart->GetPreferences().COLOR_CHART_BACKGROUND;
    for (int i = 0; i < m_chart->GetPaneCount(); ++i) {
        if (const IndicatorPane* pane = m_chart->GetPane(i)) {
            const IndicatorPane::Rect& r = pane->GetRect();
            m_target.FillSolidRect(RECT{r.left, r.top, r.right, r.bottom}, background);
        }
    }
}

void ChartRendererGDI::DrawPriceRuler() {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const auto& prefs = m_chart->GetPreferences();
    const RECT ruler = m_chart->GetRect(kRegionPriceRuler);
    m_target.FillSolidRect(ruler, prefs.COLOR_RULER_BG);
    if (!m_chart->HasBars()) {
        return;
    }
    const RECT priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT rightHalf = m_chart->GetRect(kRegionRulerRight);
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);
    // The guides across the ruler keep the pen the layer found: the view's
    // canvas starts every draw with the default solid black pen.
    const plat::GdiPen startPen = m_target.State().pen;

    m_target.SelectPen(render::DottedPen(shade));
    m_target.MoveTo(rightHalf.left, rightHalf.top);
    m_target.LineTo(rightHalf.left, rightHalf.bottom);
    m_target.SelectPen(startPen);

    const render::MarginGuides guides = render::MarginGuideRows(*m_chart, ruler.top);
    for (const int y : {guides.top, guides.bottom}) {
        m_target.MoveTo(ruler.left, y);
        m_target.LineTo(ruler.right, y);
    }
    m_target.SelectPen(render::SolidPen(shade));
    m_target.SelectBrush(plat::CreateSolidBrush(shade));
    for (const int y : {guides.top, guides.bottom}) {
        DrawGuideTriangle(m_target, ruler.left, y);
    }

    const plat::GdiRegion clip =
        plat::CreateRectRgn(priceArea.left, priceArea.top, ruler.left + 4, priceArea.bottom);
    m_target.SelectClipRgn(&clip);
    m_target.SelectPen(render::FlatPen(PS_SOLID, 1, prefs.COLOR_CHART_GRID_LINES));
    for (const int y : render::PriceGridRows(*m_chart)) {
        m_target.MoveTo(ruler.left + 4, y);
        m_target.LineTo(priceArea.left, y);
    }
}
