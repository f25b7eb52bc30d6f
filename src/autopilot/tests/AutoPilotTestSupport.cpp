/*
 * Builds test inputs for the back-test and the engine. Bar fills a price record's bid, ask and
 * trade rows from one set of prices and a spread. MakeBars lays those bars one day apart with
 * per-bar signal and condition columns. MakeTerms gives run terms over a back-end. EngineFixture
 * binds an auto-pilot engine factory for its lifetime and gives the engines a lookup of the
 * fixture's document.
 */
#include "autopilot/tests/AutoPilotTestSupport.h"

#include "marketdata/DrawnData.h"

namespace autopilot_test {

PriceRecord Bar(double date, double open, double high, double low, double close, double spread) {
    PriceRecord bar;
    // Reset first, so any field not set here holds Reset's values and not leftovers.
    bar.Reset();
    bar.SetDate(date);
    bar.SetField(PriceField::kBidOpen, open).SetField(PriceField::kBidHigh, high);
    bar.SetField(PriceField::kBidLow, low).SetField(PriceField::kBidClose, close);
    bar.SetField(PriceField::kAskOpen, open + spread).SetField(PriceField::kAskHigh, high + spread);
    bar.SetField(PriceField::kAskLow, low + spread).SetField(PriceField::kAskClose, close + spread);
    // With bid open 1.1000 and spread 0.0002, the ask open is 1.1002 and the trade open is 1.1001.
    const double half = spread / 2;
    bar.SetField(PriceField::kTradeOpen, open + half).SetField(PriceField::kTradeHigh, high + half);
    bar.SetField(PriceField::kTradeLow, low + half).SetField(PriceField::kTradeClose, close + half);
    return bar;
}

autopilot::BackTestBars MakeBars(const std::vector<Ohlc>& prices, const std::vector<int>& signals,
                                 const std::vector<int>& conditions, double spread) {
    autopilot::BackTestBars bars;
    const double first = plat::OleDate(2024, 1, 2).Raw();
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const Ohlc& p = prices[i];
        // OLE dates count whole days in the integer part, so bar i falls i days after 2 January
        // 2024.
        bars.bars.push_back(Bar(first + static_cast<double>(i), p.open, p.high, p.low, p.close, spread));
        // Shorter signal or condition lists are padded with 0, so {0, 1} over 8 bars is one buy,
        // on bar 1.
        bars.system.push_back(static_cast<std::int8_t>(i < signals.size() ? signals[i] : 0));
        bars.condition.push_back(static_cast<std::int8_t>(i < conditions.size() ? conditions[i] : 0));
    }
    // 1440 minutes matches the one-day spacing of the bars.
    bars.minutesPerBar = 1440;
    return bars;
}

autopilot::BackTestTerms MakeTerms(TRAPI::TradingApi* api, double pip) {
    autopilot::BackTestTerms terms;
    terms.api = api;
    terms.symbol = "EURUSD";
    terms.pip = pip;
    terms.initialBalance = 10000.0;
    terms.startUtc = 0.0;
    terms.endUtc = plat::OleDate(9999, 12, 31).Raw();
    return terms;
}

EngineFixture::EngineFixture(int connType)
    : chart_test::ChartFixture(connType),
      m_previousEngine(autopilot::BindAutoPilotEngine(m_api, DocumentCharts())) {}

EngineFixture::~EngineFixture() {
    // The document's charts are released while the fixture's engine factory is still the bound
    // one.
    m_document.charts.clear();
    marketdata::SetAutoPilotEngineFactory(std::move(m_previousEngine));
}

autopilot::ChartsLookup EngineFixture::DocumentCharts() {
    // The lookup captures this, so it is valid only while the fixture lives.
    return [this]() -> ChartDocument* { return &m_document; };
}

std::shared_ptr<CChart> EngineFixture::AddChart(const std::string& symbol, int mode) {
    std::shared_ptr<CChart> chart(MakeChart(symbol, mode));
    m_document.charts.push_back(chart);
    return chart;
}

autopilot::Auto_Pilot_System& EngineFixture::EngineOf(CChart& chart) {
    // Assumes the chart data's auto-pilot object was made by the factory bound here, so it is an
    // Auto_Pilot_System.
    return *static_cast<autopilot::Auto_Pilot_System*>(chart.GetChartData()->GetAutoPilot());
}

}  // namespace autopilot_test
