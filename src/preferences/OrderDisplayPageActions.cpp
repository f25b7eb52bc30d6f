/*
 * Runs the order page's whole-page actions against the active chart of a document. Each action
 * ends with a redraw of that chart. ActiveChart gives null when the document has no active chart,
 * and every action then returns false without touching anything. SaveSelected is shared by the
 * save and the update-all actions, and it shows the user a message when the save fails.
 */
#include "preferences/OrderDisplayPageActions.h"

#include <memory>
#include <mutex>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "platform/Prompter.h"
#include "platform/Services.h"

namespace order_page {

namespace {

constexpr const char* kDefaultsNotSaved =
    "The order display settings could not be saved as your defaults. The settings file could not be written.";

// A negative active id means no chart is active, and GetActiveChart is not called then.
std::shared_ptr<CChart> ActiveChart(KOVDoc& document) {
    return document.GetActiveChartId() >= 0 ? document.GetActiveChart() : nullptr;
}

bool SaveSelected(CChart& chart) {
    if (chart.SaveSelectedOrderDisplayAsDefault()) {
        return true;
    }
    plat::Services::GetPrompter().MessageBox(kDefaultsNotSaved, "Save Settings", MB_OK | MB_ICONERROR);
    return false;
}

bool ResetSelected(KOVDoc& document, bool stored) {
    const std::shared_ptr<CChart> chart = ActiveChart(document);
    if (!chart) {
        return false;
    }
    chart->ResetSelectedDrawnOrdersDisplay(stored);
    chart->RefreshViews();
    return true;
}

}  // namespace

bool SaveAsMyDefault(KOVDoc& document) {
    const std::shared_ptr<CChart> chart = ActiveChart(document);
    if (!chart) {
        return false;
    }
    const bool saved = SaveSelected(*chart);
    chart->RefreshViews();
    return saved;
}

bool UpdateAllOrders(KOVDoc& document) {
    const std::shared_ptr<CChart> active = ActiveChart(document);
    // The save runs before any reset, so when it fails no chart is reset. Otherwise every order
    // would take the older stored defaults.
    if (!active || !SaveSelected(*active)) {
        return false;
    }
    // The document lock is held for the whole walk over its charts; null entries in the list are
    // skipped.
    const std::lock_guard lock(document.GetLock());
    for (const std::shared_ptr<CChart>& chart : document.GetCharts()) {
        if (chart) {
            chart->ResetAllDrawnOrdersDisplay(true);
            chart->RefreshViews();
        }
    }
    return true;
}

bool RestoreMyDefault(KOVDoc& document) {
    return ResetSelected(document, true);
}

bool RestoreFactoryDefault(KOVDoc& document) {
    return ResetSelected(document, false);
}

}  // namespace order_page
