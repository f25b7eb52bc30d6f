// The three header buttons of a chart: close, hide, maximize or restore.

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartMouseInput.h"
#include "foundation/UpdateHints.h"

namespace {

// The result of a release that closed the chart: the router touches it no more.
constexpr int kChartClosed = -24;

int PriceAreaWidth(const CChart& chart) {
    const RECT& price = chart.GetRect(kRegionPriceArea);
    return price.right - price.left;
}

}  // namespace

int CChart::CloseFromButton(ChartDocument& doc) {
    DisarmHeaderButtons();
    // The document may destroy this chart: nothing of it is touched after.
    doc.DeleteChart(GetChartId());
    for (const std::shared_ptr<CChart>& chart : doc.GetCharts()) {
        chart->InvalidateGLList_VertRuling();
    }
    return kChartClosed;
}

void CChart::HideFromButton(ChartDocument& doc, int flags) {
    if (!(flags & kMouseCtrl)) {
        doc.RemoveChartFromGrid(GetChartId());
    }
    doc.ShowChartWindow();
    const int id = GetChartId();
    doc.UpdateAllViews(kHintChartDataChanged, &id);
    DisarmHeaderButtons();
}

void CChart::MaximizeOrRestore(ChartDocument& doc) {
    const bool maximize = doc.GetMaximizedChartId() < 0;
    const int columns = doc.GetGridColumns();
    if (maximize || doc.GetGridRows() > 1 || columns > 1) {
        const std::vector<std::shared_ptr<CChart>> charts = doc.GetCharts();
        const int width = PriceAreaWidth(*this);
        // Charts that scroll with their data keep the last bar at the right
        // margin in the width they will have.
        for (const std::shared_ptr<CChart>& chart : charts) {
            if (!chart->m_prefs.BOOL_CHART_SCALE_AUTO) {
                continue;
            }
            const int own = PriceAreaWidth(*chart);
            int newWidth = own;
            if (maximize) {
                newWidth = own * columns;
            } else if (own == width && columns > 0) {
                newWidth = own / columns;
            }
            // One bar spacing: the bars after the last one (bar count - last index).
            const int margin = static_cast<int>(newWidth * chart->m_prefs.FLT_CHART_MARGINS[2] / 100.0F);
            chart->SetScrollX(chart->GetBarSpacingValue() - margin);
        }
        if (maximize) {
            doc.SetMaximizedChartId(GetChartId());
        } else {
            doc.SetActiveChart(doc.GetMaximizedChartId());
            doc.SetMaximizedChartId(-1);
            doc.RefreshChartViews(-1);
        }
        for (const std::shared_ptr<CChart>& chart : charts) {
            chart->InvalidateAllPaneLists();
            chart->InvalidateGLList_VertRuling();
        }
    }
    doc.UpdateAllViews(kHintRescale, nullptr);
    RefreshViews();
    DisarmHeaderButtons();
}
