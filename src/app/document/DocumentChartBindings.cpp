#include "app/document/DocumentChartBindings.h"

#include <mutex>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"

namespace {

// The order logic asks from its own threads: each question holds the
// document's lock while it looks a chart up.
class DocumentOrderCharts : public TRAPI::OrderCharts {
public:
    explicit DocumentOrderCharts(KOVDoc& document) : m_document(document) {}

    bool HasChart(const std::string& symbol) override {
        std::lock_guard lock(m_document.GetLock());
        return m_document.FindChartByName(symbol) != nullptr;
    }

    double CalcStopPrice(const std::string& symbol, int trailKind, double amount, bool buy, double reference,
                         int minutes) override {
        std::lock_guard lock(m_document.GetLock());
        const auto chart = m_document.FindChartByName(symbol);
        return chart ? chart->CalcStopPrice(trailKind, amount, buy, reference, minutes) : 0.0;
    }

private:
    KOVDoc& m_document;
};

}  // namespace

indicators::IndicatorChart FindDocumentIndicatorChart(const KOVDoc& document, int chartId, int minutes) {
    const auto chart = document.GetChart(chartId);
    const auto api = TRAPI::ApplicationTradingApi();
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
    : m_previousOrderCharts(TRAPI::BindOrderCharts(std::make_shared<DocumentOrderCharts>(document))),
      m_previousLookup(indicators::BindIndicatorChartLookup([&document](std::uint32_t chartId, int minutes) {
          return FindDocumentIndicatorChart(document, static_cast<int>(chartId), minutes);
      })) {}

DocumentChartBindings::~DocumentChartBindings() {
    indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
    TRAPI::BindOrderCharts(std::move(m_previousOrderCharts));
}
