#pragma once

#include <memory>
#include <string>

namespace TRAPI {

// What the order logic needs of the workspace's charts: whether the active
// document shows a chart of a symbol, and the trailing price that chart's
// rule gives. The program binds the document's implementation while a
// document is open; without a binding, held stops that wait for a bar's
// close keep waiting and no order trails.
class OrderCharts {
public:
    virtual ~OrderCharts() = default;

    virtual bool HasChart(const std::string& symbol) = 0;
    // The price the trail kind's rule gives now from the bars of the
    // symbol's chart at the time frame; 0 when kind is 0 or no price can be
    // computed. buy is the side of the order whose price trails; reference
    // is the price the rule moves from.
    virtual double CalcStopPrice(const std::string& symbol, int trailKind, double amount, bool buy,
                                 double reference, int minutes) = 0;
};

// Replaces the bound charts (null unbinds) and answers the previous ones.
std::shared_ptr<OrderCharts> BindOrderCharts(std::shared_ptr<OrderCharts> charts);

// The bound charts; null while no document is open.
std::shared_ptr<OrderCharts> CurrentOrderCharts();

}  // namespace TRAPI
