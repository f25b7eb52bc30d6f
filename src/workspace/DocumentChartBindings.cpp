/*
 * Installs the document's charts into two process-wide hooks and puts the previous ones back on
 * destruction. The indicators' chart lookup is always bound. The order logic's charts are set only
 * when the session's trading interface is alive. Both lambdas capture the document by reference.
 */
#include "workspace/DocumentChartBindings.h"

#include <mutex>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartIndicatorLookup.h"
#include "chart/ChartOrderCharts.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace {

// The document's charts for the order logic, which asks from its own
// threads: each question holds the document's lock while it looks the chart
// up.
std::shared_ptr<TRAPI::OrderCharts> OrderChartsOf(KOVDoc& document) {
    // Each call holds the document lock only while it looks the chart up; the chart comes back as
    // a shared pointer.
    return std::make_shared<ChartOrderCharts>([&document](const std::string& symbol) {
        std::lock_guard lock(document.GetLock());
        return document.FindChartByName(symbol);
    });
}

}  // namespace

DocumentChartBindings::DocumentChartBindings(KOVDoc& document)
    : m_api(document.GetSession().TradingInterface()),
      m_previousLookup(indicators::BindIndicatorChartLookup([&document](std::uint32_t chartId, int minutes) {
          const auto chart = document.GetChart(static_cast<int>(chartId));
          // A chart id with no chart gives a default IndicatorChart.
          return chart ? IndicatorChartOf(*chart, minutes) : indicators::IndicatorChart{};
      })) {
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock()) {
        m_previousOrderCharts = api->SetOrderCharts(OrderChartsOf(document));
    }
}

DocumentChartBindings::~DocumentChartBindings() {
    // Undone in the reverse order of the constructor; an interface already gone skips the
    // order-charts restore.
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock()) {
        api->SetOrderCharts(std::move(m_previousOrderCharts));
    }
    indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
}
