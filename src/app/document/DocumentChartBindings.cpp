/*
 * Binds the document's charts into the order logic and the indicator code for as long as a
 * DocumentChartBindings lives. The constructor installs a symbol-to-chart finder and a chart-id
 * lookup, and keeps whatever each bind call hands back. The destructor binds those kept values
 * again in reverse order. Both lambdas capture the document by reference, so these bindings must
 * be destroyed before the document. FindDocumentIndicatorChart fills an IndicatorChart from the
 * chart's preferences and session data and from the trading API's series, pip size, market and
 * symbol data.
 */
#include "app/document/DocumentChartBindings.h"

#include <mutex>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartOrderCharts.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"


indicators::IndicatorChart FindDocumentIndicatorChart(const KOVDoc& document, int chartId, int minutes) {
    const auto chart = document.GetChart(chartId);
    const auto api = TRAPI::ApplicationTradingApi();
    // An unknown chart id, or no trading API bound, gives a default-constructed IndicatorChart.
    if (!chart || !api) {
        return {};
    }
    const std::string symbol = chart->GetSymbol();
    indicators::IndicatorChart found;
    // The series lives in its data set, which the chart keeps subscribed.
    found.series = api->GetBarSeries(symbol, minutes).get();
    found.priceRow = chart->GetPreferences().VAL_CHART_FXDISP_AS;
    found.timeFrameMode = chart->GetTimeFrameMode();
    found.pipSize = api->GetPipSize(symbol);
    found.market = api->GetMarket();
    found.dayChange = chart->RequestSymbolData().sessionEnd;
    found.dataSet = api->FindSymbolData(symbol, false).get();
    return found;
}

DocumentChartBindings::DocumentChartBindings(KOVDoc& document)
    // The order logic asks from its own threads: each question holds the
    // document's lock while it looks the chart up.
    : m_previousOrderCharts(TRAPI::BindOrderCharts(std::make_shared<ChartOrderCharts>(
          [&document](const std::string& symbol) {
              std::lock_guard lock(document.GetLock());
              return document.FindChartByName(symbol);
          }))),
      m_previousLookup(indicators::BindIndicatorChartLookup([&document](std::uint32_t chartId, int minutes) {
          // The lookup's unsigned id is narrowed to the document's int chart id.
          return FindDocumentIndicatorChart(document, static_cast<int>(chartId), minutes);
      })) {}

DocumentChartBindings::~DocumentChartBindings() {
    // Unbinds in the reverse of the constructor's order.
    indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
    TRAPI::BindOrderCharts(std::move(m_previousOrderCharts));
}
