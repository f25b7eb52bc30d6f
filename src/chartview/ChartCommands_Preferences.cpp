// The commands that open a preference page: each names the page in its hint,
// and the control panel brings its Preferences tab forward on that page.
#include <memory>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"

using namespace chart_commands;

// "Properties" of a tool and "Chart Preferences" share this: the clicked tool
// becomes the selected one and its kind's page shows; without a tool, the
// Chart page.
void ChartCommands::OnToolProperties() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        if (DrawingTool* tool = ClickedTool(*chart)) {
            chart->SetSelectedTool(tool);
            m_document.UpdateAllViews(kHintShowPage, tool->GetType());
        } else {
            m_document.UpdateAllViews(kHintShowPage, kSelectNothing);
        }
    }
    m_click.tool = nullptr;
    ResetChart();
}

void ChartCommands::OnIndicatorProperties() {
    if (ClickedChart() && m_click.pane >= 0) {
        m_document.UpdateAllViews(kHintShowPage, kSelectPane - m_click.pane);
    }
    m_click.pane = -1;
    ResetChart();
}

void ChartCommands::OnOrderProperties() {
    if (m_click.orderId.empty()) {
        return;
    }
    m_document.UpdateAllViews(kHintShowPage, kSelectOrder);
    ResetChart();
    m_click.orderId.clear();
}

// The overlay of the legend row the right-click hit, else the Chart page.
void ChartCommands::OnChartProperties() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        m_document.UpdateAllViews(kHintShowOverlayPage, chart->GetSelectedOverlay());
    }
    ResetChart();
}

// Needs no chart: the page shows whatever chart the panel works on.
void ChartCommands::OnOverlayPreferences(int id) {
    m_document.UpdateAllViews(kHintShowOverlayPage, OverlayPageOfPreferenceItem(id));
    ResetChart();
}

// The T-Zones page while the chart shows its time zones, else the Chart page.
void ChartCommands::OnTimeZonesPreferences() {
    if (const std::shared_ptr<CChart> chart = ClickedChart()) {
        const bool shown = chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE;
        m_document.UpdateAllViews(kHintShowOverlayPage, shown ? kSelectTimeZones : kSelectNothing);
    }
    ResetChart();
}

ChartCommandState ChartCommands::PreferencesState(int id) const {
    switch (id) {
        case ID_INDICATOR_PROPERTIES:
            return {ClickedChart() != nullptr && m_click.pane >= 0, false, false};
        case ID_ORDER_PROPERTIES:
            return {!m_click.orderId.empty(), false, false};
        case ID_TOOL_PROPERTIES:
        case ID_CHART_PREFERENCES:
        case ID_CHART_PROPERTIES:
        case ID_TIME_ZONES_PREFERENCES:
            return {ClickedChart() != nullptr, false, false};
        default:
            return {true, false, false};
    }
}
