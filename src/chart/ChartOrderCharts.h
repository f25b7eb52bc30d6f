#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trading/OrderCharts.h"

class CChart;

// The charts the order logic asks, over the open document's charts: the
// document gives the chart it shows of a symbol (null when none), and that
// chart computes trailing prices. The program sets one on the document's
// trading interface (TRAPI::TradingApi::SetOrderCharts) while the document is
// open.
class ChartOrderCharts : public TRAPI::OrderCharts {
public:
    using ChartOfSymbol = std::function<std::shared_ptr<CChart>(const std::string& symbol)>;

    explicit ChartOrderCharts(ChartOfSymbol chartOfSymbol);

    bool HasChart(const std::string& symbol) override;
    double CalcStopPrice(const std::string& symbol, int trailKind, double amount, bool buy, double reference,
                         int minutes) override;

private:
    ChartOfSymbol m_chartOfSymbol;
};
