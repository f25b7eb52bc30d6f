#include "preferences/HeikinAshiSwitch.h"

#include <memory>

#include "workspace/DocumentFrame.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

namespace chart_page {

bool MayChangeHeikinAshi(CChart& chart) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series || !series->IsAutoTraded()) {
        return true;
    }
    if (plat::Services::GetPrompter().MessageBox(kHeikinAshiQuestion, "Auto Trade Error", MB_YESNO) !=
        IDYES) {
        return false;
    }
    EndAutoTrading(chart);
    return true;
}

void EndAutoTrading(CChart& chart) {
    if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
        marketdata::SetAutoPilot(*series, TRAPI::ApplicationTradingApi().get(), chart.GetSymbol(),
                                 chart.GetTimeFrameMinutes(), false);
    }
}

void OnHeikinAshiChanged(CChart& chart) {
    chart.InvalidateAllLists();
    chart.OnChartPrefsDataChanged();
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    if (marketdata::AutoPilotEngine* engine = series->GetAutoPilot()) {
        engine->InvalidateResults(false);
    }
    if (DocumentFrame* frame = CurrentDocumentFrame()) {
        frame->PostRefreshAutoPilot(series->IsAutoTraded() ? 0 : 1);
    }
}

bool SetHeikinAshi(CChart& chart, bool on) {
    chart::ChartPreferences& prefs = chart.GetPreferences();
    if (prefs.BOOL_CHART_HEIKIN_ASHI[prefs.ModeIndex()] == on) {
        return true;
    }
    if (!MayChangeHeikinAshi(chart)) {
        return false;
    }
    prefs.BOOL_CHART_HEIKIN_ASHI[prefs.ModeIndex()] = on;
    OnHeikinAshiChanged(chart);
    return true;
}

}  // namespace chart_page
