/*
 * Answers the order logic from the document's charts: each call finds the chart of the symbol
 * through the stored function and gives false or 0.0 when there is none.
 */
#include "chart/ChartOrderCharts.h"

#include <utility>

#include "chart/CChart.h"

ChartOrderCharts::ChartOrderCharts(ChartOfSymbol chartOfSymbol) : m_chartOfSymbol(std::move(chartOfSymbol)) {}

bool ChartOrderCharts::HasChart(const std::string& symbol) {
    return m_chartOfSymbol(symbol) != nullptr;
}

double ChartOrderCharts::CalcStopPrice(const std::string& symbol, int trailKind, double amount, bool buy,
                                       double reference, int minutes) {
    const std::shared_ptr<CChart> chart = m_chartOfSymbol(symbol);
    return chart ? chart->CalcStopPrice(trailKind, amount, buy, reference, minutes) : 0.0;
}
