#include "trading/OrderCharts.h"

#include <utility>

#include "platform/ProcessBinding.h"

namespace TRAPI {

namespace {

// The GUI thread binds while the trading threads read.
plat::ProcessBinding<std::shared_ptr<OrderCharts>> gCharts;

}  // namespace

std::shared_ptr<OrderCharts> BindOrderCharts(std::shared_ptr<OrderCharts> charts) {
    return gCharts.Bind(std::move(charts));
}

std::shared_ptr<OrderCharts> CurrentOrderCharts() {
    return gCharts.Current();
}

}  // namespace TRAPI
