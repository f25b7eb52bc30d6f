#include "chart/views/ChartCommandsAutoTrade.h"

#include <memory>
#include <utility>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

namespace {

StrategySystemsReader& BoundReader() {
    static StrategySystemsReader reader;
    return reader;
}

// Whether the strategy of the series may trade the system. Without a way to
// tell, it may: a question too many is better than auto trading that goes
// on against a changed indicator.
bool MayTrade(TRAPI::DrawnData& series, int system) {
    const StrategySystemsReader& reader = BoundReader();
    const std::optional<StrategySystems> systems = reader ? reader(series) : std::nullopt;
    if (!systems) {
        return true;
    }
    return systems->main == system || systems->conditional == system;
}

}  // namespace

StrategySystemsReader BindStrategySystemsReader(StrategySystemsReader reader) {
    return std::exchange(BoundReader(), std::move(reader));
}

bool ConfirmAutoTradedChange(CChart& chart, int system, const std::string& question) {
    if (system < 0) {
        return true;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series || !series->IsAutoTraded() || !MayTrade(*series, system)) {
        return true;
    }
    if (plat::Services::GetPrompter().MessageBox(question, "Auto Trade Error", MB_YESNO) != IDYES) {
        return false;
    }
    marketdata::SetAutoPilot(*series, TRAPI::ApplicationTradingApi().get(), chart.GetSymbol(),
                             chart.GetTimeFrameMinutes(), false);
    return true;
}
