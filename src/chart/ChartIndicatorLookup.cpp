#include "chart/ChartIndicatorLookup.h"

#include "chart/CChart.h"
#include "trading/TradingApi.h"

indicators::IndicatorChart IndicatorChartOf(CChart& chart, int minutes) {
    const auto api = chart.TradingInterface();
    if (!api) {
        return {};
    }
    const std::string symbol = chart.GetSymbol();
    indicators::IndicatorChart found;
    // The series lives in its data set, which the interface keeps while the
    // chart shows the symbol.
    found.series = api->GetBarSeries(symbol, minutes).get();
    found.priceRow = chart.GetPreferences().VAL_CHART_FXDISP_AS;
    found.timeFrameMode = chart.GetTimeFrameMode();
    found.pipSize = api->GetPipSize(symbol);
    found.priceStepDivisor = api->Traits().priceStepDivisor;
    int sessionStart = 0;
    api->GetSessionHours(symbol, sessionStart, found.dayChange);
    found.dataSet = api->FindSymbolData(symbol, true).get();
    return found;
}
