#include "workspace/DocumentChartBindings.h"

#include <mutex>
#include <string>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartIndicatorLookup.h"
#include "chart/ChartOrderCharts.h"
#include "trading/OrderCharts.h"

DocumentChartBindings::DocumentChartBindings(KOVDoc& document)
    // The order logic asks from its own threads: each question holds the
    // document's lock while it looks the chart up.
    : m_previousOrderCharts(
          TRAPI::BindOrderCharts(std::make_shared<ChartOrderCharts>([&document](const std::string& symbol) {
              std::lock_guard lock(document.GetLock());
              return document.FindChartByName(symbol);
          }))),
      m_previousLookup(indicators::BindIndicatorChartLookup([&document](std::uint32_t chartId, int minutes) {
          const auto chart = document.GetChart(static_cast<int>(chartId));
          return chart ? IndicatorChartOf(*chart, minutes) : indicators::IndicatorChart{};
      })) {}

DocumentChartBindings::~DocumentChartBindings() {
    indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
    TRAPI::BindOrderCharts(std::move(m_previousOrderCharts));
}
