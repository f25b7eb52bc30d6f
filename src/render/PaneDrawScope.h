#pragma once

// What every pane drawer opens with: the chart's series and the pane
// indicator's data, looked up once, and the pens the indicator sets. On a
// GDI canvas the scope also saves the canvas, makes the GDI pens, selects
// the first and clips the canvas to the pane; pens, clip and the rest of the
// canvas's state come back as they were at its end, whatever way the drawer
// returns. The OpenGL drawers clip and restore through their pane's list.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"
#include "render/CanvasStateScope.h"
#include "render/PaneIndicatorData.h"

class CChart;
struct PaneIndicator;

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

class PaneDrawScope {
public:
    // For an OpenGL drawer: the series, the data of the indicator's type and
    // the settings of its pens by parameter.
    PaneDrawScope(CChart* chart, const PaneIndicator& indicator, int type, const std::vector<int>& penParams);
    // For a GDI drawer: the same, then the canvas saved, a GDI line pen made
    // of each setting with the first selected, and the clip on rect.
    PaneDrawScope(plat::GdiCanvas& canvas, CChart* chart, const PaneIndicator& indicator, int type,
                  const RECT& rect, const std::vector<int>& penParams);
    PaneDrawScope(const PaneDrawScope&) = delete;
    PaneDrawScope& operator=(const PaneDrawScope&) = delete;

    // False without a chart or series: then nothing was read, saved or
    // selected.
    explicit operator bool() const { return m_data.has_value(); }
    TRAPI::DrawnData& Series() const { return *m_series; }
    const PaneIndicatorData& Data() const { return *m_data; }
    // Pen k of the parameter list as the indicator sets it; the line pen the
    // OpenGL drawers draw with; on a GDI canvas the line pen made of it.
    const LOGPEN& PenSetting(std::size_t k) const { return m_settings[k]; }
    LOGPEN LinePen(std::size_t k) const;
    const plat::GdiPen& Pen(std::size_t k) const { return m_pens[k]; }

private:
    std::shared_ptr<TRAPI::DrawnData> m_series;
    std::optional<CanvasStateScope> m_state;
    std::optional<PaneIndicatorData> m_data;
    std::vector<LOGPEN> m_settings;
    std::vector<plat::GdiPen> m_pens;
};

}  // namespace render
