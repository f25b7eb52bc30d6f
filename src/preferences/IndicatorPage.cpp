#include "preferences/IndicatorPage.h"

#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"

namespace prefs {

void IndicatorPage::LoadFromIndicator(const PaneIndicator* entry) {
    if (!entry) {
        return;
    }
    KOVDoc* document = GetSafeActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    if (!chart) {
        Sequence().Load(std::nullopt);
        return;
    }
    Sequence().Load(PageTarget{static_cast<std::uint32_t>(chart->GetChartId()), Definition().type,
                               entry->pane, entry->position, 0});
}

void OverlayPage::LoadFromChart(std::uint32_t chartId) {
    Sequence().Load(PageTarget{chartId, Definition().type, kOverlayPane, kOverlaySlot, 0});
}

}  // namespace prefs
