/*
 * Decides whether a change to an indicator or overlay may go ahead. The change goes ahead at once
 * when the chart has no series, no traded systems, or a strategy that does not trade this system;
 * otherwise the user is asked.
 */
#include "chartview/ChartCommandsAutoTrade.h"

#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"

bool ConfirmAutoTradedChange(CChart& chart, int system, const std::string& question) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    const std::optional<marketdata::TradedSystems> traded =
        series ? series->GetAutoTradedSystems() : std::nullopt;
    if (!traded || !traded->Trades(system)) {
        return true;
    }
    // Any answer other than Yes refuses the change and leaves auto trading as it is.
    if (plat::Services::GetPrompter().MessageBox(question, "Auto Trade Error", MB_YESNO) != IDYES) {
        return false;
    }
    // Autopilot goes off for the chart's symbol and time frame before the change is allowed.
    marketdata::SetAutoPilot(*series, chart.TradingInterface().get(), chart.GetSymbol(),
                             chart.GetTimeFrameMinutes(), false);
    return true;
}
