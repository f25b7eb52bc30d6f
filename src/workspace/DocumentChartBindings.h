#pragma once

#include <memory>

#include "indicators/IndicatorChart.h"

class KOVDoc;

namespace TRAPI {
class OrderCharts;
}  // namespace TRAPI

// Binds what the core libraries ask of the open workspace's charts for the
// binding's lifetime: the order logic's charts (TRAPI::OrderCharts) and the
// indicators' chart lookup. The document must outlive the binding; the
// previous bindings are put back when it goes.
class DocumentChartBindings {
public:
    explicit DocumentChartBindings(KOVDoc& document);
    ~DocumentChartBindings();
    DocumentChartBindings(const DocumentChartBindings&) = delete;
    DocumentChartBindings& operator=(const DocumentChartBindings&) = delete;

private:
    std::shared_ptr<TRAPI::OrderCharts> m_previousOrderCharts;
    indicators::IndicatorChartLookup m_previousLookup;
};
