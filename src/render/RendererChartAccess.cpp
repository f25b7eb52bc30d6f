#include "render/RendererChartAccess.h"

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/BaseData.h"
#include "trading/TradingApi.h"

namespace render {

std::shared_ptr<CChart> FindChartToDraw(const KOVDoc& document, int chartId, ChartHeaderValues& values) {
    values = {};
    std::shared_ptr<CChart> chart = document.GetChart(chartId);
    if (!chart) {
        return nullptr;
    }
    if (document.IsChartRedrawSuspended(chartId)) {
        values.suspended = true;
        return chart;
    }
    values.symbol = chart->GetSymbol();
    // The change the bar line shows for the newest bar, whichever back-end
    // feeds the chart, so the header and the legend never disagree.
    values.netChange = chart->GetLastNetChange();
    values.percentChange = chart->GetLastPercentChange();
    values.description = chart->GetSymbolDescription();
    return chart;
}

DataSetLock LockSymbolDataSet(TRAPI::TradingApi* api, const std::string& symbol) {
    DataSetLock held;
    held.set = api ? api->FindSymbolData(symbol, false) : nullptr;
    if (held.set) {
        held.lock = held.set->LockSet();
    }
    return held;
}

std::optional<LockedSeries> LockChartSeries(CChart& chart, TRAPI::TradingApi* api,
                                            const std::string& symbol) {
    std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return std::nullopt;
    }
    // Braced, so the set's lock is taken before the series'.
    return LockedSeries{series, LockSymbolDataSet(api, symbol), series->LockBars()};
}

int ReceivedBarCount(TRAPI::TradingApi* api, const std::string& symbol) {
    if (!api) {
        return 0;
    }
    const auto data = api->FindSymbolData(symbol, false);
    return data ? data->GetAddedBarCount() : 0;
}

}  // namespace render
