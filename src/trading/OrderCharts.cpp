#include "trading/OrderCharts.h"

#include <mutex>
#include <utility>

namespace TRAPI {

namespace {

// The GUI thread binds while the trading threads read.
std::mutex gChartsMutex;
std::shared_ptr<OrderCharts> gCharts;

}  // namespace

std::shared_ptr<OrderCharts> BindOrderCharts(std::shared_ptr<OrderCharts> charts) {
    std::lock_guard lock(gChartsMutex);
    std::swap(gCharts, charts);
    return charts;
}

std::shared_ptr<OrderCharts> CurrentOrderCharts() {
    std::lock_guard lock(gChartsMutex);
    return gCharts;
}

}  // namespace TRAPI
