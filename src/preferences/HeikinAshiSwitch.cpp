/*
 * Changes a chart's Heikin-Ashi setting for its current mode and keeps auto-trading consistent
 * with it. SetHeikinAshi returns early when the value is unchanged, asks through
 * MayChangeHeikinAshi, then stores the value and calls OnHeikinAshiChanged.
 */
#include "preferences/HeikinAshiSwitch.h"

#include <memory>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"
#include "workspace/Session.h"

namespace chart_page {

bool MayChangeHeikinAshi(const Session& session, CChart& chart) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    // A chart with no series counts as not auto-traded, so the change is allowed without a
    // question.
    if (!series || !series->IsAutoTraded()) {
        return true;
    }
    // Any answer other than Yes, including closing the box, refuses the change.
    if (plat::Services::GetPrompter().MessageBox(kHeikinAshiQuestion, "Auto Trade Error", MB_YESNO) !=
        IDYES) {
        return false;
    }
    EndAutoTrading(session, chart);
    return true;
}

void EndAutoTrading(const Session& session, CChart& chart) {
    if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
        marketdata::SetAutoPilot(*series, session.TradingInterface().get(), chart.GetSymbol(),
                                 chart.GetTimeFrameMinutes(), false);
    }
}

void OnHeikinAshiChanged(const Session& session, CChart& chart) {
    chart.InvalidateAllLists();
    chart.OnChartPrefsDataChanged();
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    if (marketdata::AutoPilotEngine* engine = series->GetAutoPilot()) {
        engine->InvalidateResults(false);
    }
    if (DocumentFrame* frame = session.frame) {
        // Posts 0 while the series is still auto-traded and 1 otherwise.
        frame->PostRefreshAutoPilot(series->IsAutoTraded() ? 0 : 1);
    }
}

bool SetHeikinAshi(const Session& session, CChart& chart, bool on) {
    chart::ChartPreferences& prefs = chart.GetPreferences();
    // An unchanged value succeeds at once, so setting the current value never prompts the user.
    if (prefs.BOOL_CHART_HEIKIN_ASHI[prefs.ModeIndex()] == on) {
        return true;
    }
    if (!MayChangeHeikinAshi(session, chart)) {
        return false;
    }
    prefs.BOOL_CHART_HEIKIN_ASHI[prefs.ModeIndex()] = on;
    OnHeikinAshiChanged(session, chart);
    return true;
}

}  // namespace chart_page
