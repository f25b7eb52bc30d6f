#pragma once

// What both renderers read of their document and the trading interface for
// their chart: the chart and its header values when a renderer is made, the
// lock of the symbol's data set and the bars it has received. No drawing, no
// toolkit.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "marketdata/DrawnData.h"
#include "marketdata/MarketDataLocks.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class BaseData;
class TradingApi;
}  // namespace TRAPI

namespace render {

// The values a renderer takes of its chart when it is made.
struct ChartHeaderValues {
    // The chart's drawing is suspended; nothing else is read then.
    bool suspended = false;
    std::string symbol;
    // The change of the chart's newest bar against the one before (0 with
    // fewer than two bars), as the legend's bar line shows it.
    double netChange = 0.0;
    double percentChange = 0.0;
    std::string description;
};

// The document's chart of the id, none without such a chart; its header
// values go into `values`.
std::shared_ptr<CChart> FindChartToDraw(const KOVDoc& document, int chartId, ChartHeaderValues& values);

// The symbol's data set and its lock. A draw takes it before the series'
// lock, in the order the intake takes both, so that a layer never waits for
// the set while holding the series. Empty when the symbol has no data set
// or there is no trading interface.
struct DataSetLock {
    std::shared_ptr<TRAPI::BaseData> set;
    std::unique_lock<marketdata::DataSetMutex> lock;
};
DataSetLock LockSymbolDataSet(TRAPI::TradingApi* api, const std::string& symbol);

// The chart's series under both locks for one draw, the symbol's data set's
// first; nothing when the chart has no series. The members go in reverse
// order, the series' lock first.
struct LockedSeries {
    std::shared_ptr<TRAPI::DrawnData> series;
    DataSetLock setLock;
    TRAPI::LockedBars bars;
};
std::optional<LockedSeries> LockChartSeries(CChart& chart, TRAPI::TradingApi* api, const std::string& symbol);

// The bars the symbol's data set has received in its running request; 0
// without one. Looked up only: drawing never makes a data set.
int ReceivedBarCount(TRAPI::TradingApi* api, const std::string& symbol);

}  // namespace render
