#pragma once

#include <string>

namespace TRAPI {

// What the order logic needs of the workspace's charts: whether the active
// document shows a chart of a symbol, and the trailing price that chart's
// rule gives. The program sets the document's implementation on its trading
// interface while a document is open (TradingApi::SetOrderCharts); without
// it, held stops that wait for a bar's close keep waiting and no order trails.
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

}  // namespace TRAPI
