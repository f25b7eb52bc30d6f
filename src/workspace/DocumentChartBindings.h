#pragma once

#include <memory>

#include "indicators/IndicatorChart.h"

class KOVDoc;

namespace TRAPI {
class OrderCharts;
class TradingApi;
}  // namespace TRAPI

// Binds what the core libraries ask of the open workspace's charts for the
// binding's lifetime: the order logic's charts (TRAPI::OrderCharts), set on
// the trading interface of the document's session (none without one), and
// the indicators' chart lookup. The document must outlive the binding; the
// previous charts and lookup are put back when it goes.
class DocumentChartBindings {
public:
    explicit DocumentChartBindings(KOVDoc& document);
    ~DocumentChartBindings();
    DocumentChartBindings(const DocumentChartBindings&) = delete;
    DocumentChartBindings& operator=(const DocumentChartBindings&) = delete;

private:
    // Held weakly, as the session holds it.
    std::weak_ptr<TRAPI::TradingApi> m_api;
    std::shared_ptr<TRAPI::OrderCharts> m_previousOrderCharts;
    indicators::IndicatorChartLookup m_previousLookup;
};
