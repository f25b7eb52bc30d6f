/*
 * Sets up what a pane drawer starts with. The OpenGL constructor fetches the series and, only when
 * it exists, resolves the indicator and reads one pen setting per parameter, in the order given.
 * The GDI constructor runs it first and only then saves the canvas, makes the pens, selects the
 * first and clips.
 */
#include "render/PaneDrawScope.h"

#include <cstdint>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"

namespace render {

PaneDrawScope::PaneDrawScope(CChart* chart, const PaneIndicator& indicator, int type,
                             const std::vector<int>& penParams)
    : m_series(chart ? chart->GetChartData() : nullptr) {
    // Leaving m_data empty here is what makes operator bool false.
    if (!m_series) {
        return;
    }
    m_data.emplace(*m_series, static_cast<std::uint32_t>(chart->GetChartId()), type, indicator.pane,
                   indicator.position);
    m_settings.reserve(penParams.size());
    for (const int param : penParams) {
        m_settings.push_back(m_data->Pen(param));
    }
}

PaneDrawScope::PaneDrawScope(plat::GdiCanvas& canvas, CChart* chart, const PaneIndicator& indicator, int type,
                             const RECT& rect, const std::vector<int>& penParams)
    : PaneDrawScope(chart, indicator, type, penParams) {
    // Nothing on the canvas is touched, not even saved, when there is no data.
    if (!m_data) {
        return;
    }
    m_state.emplace(canvas);
    m_pens.reserve(m_settings.size());
    for (const LOGPEN& setting : m_settings) {
        m_pens.push_back(GeometricLinePen(setting));
    }
    if (!m_pens.empty()) {
        canvas.SelectPen(m_pens.front());
    }
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    canvas.SelectClipRgn(&clip);
}

LOGPEN PaneDrawScope::LinePen(std::size_t k) const {
    return PaneLinePen(m_settings[k]);
}

}  // namespace render
