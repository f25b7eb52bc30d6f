#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/BackTest.h"
#include "chart/tests/ChartTestSupport.h"
#include "marketdata/AutoPilotEngine.h"

namespace autopilot_test {

// A bar at an OLE date with its bid row as given and the ask row the spread
// above it; the trade row is the mid price.
PriceRecord Bar(double date, double open, double high, double low, double close, double spread = 0.0);

// Hand-made back-test input: the bars one day apart from 2 January 2024
// (a Tuesday), each of them open, high, low and close, and the system's
// signals per bar (+1 buy, -1 sell).
struct Ohlc {
    double open;
    double high;
    double low;
    double close;
};
autopilot::BackTestBars MakeBars(const std::vector<Ohlc>& prices, const std::vector<int>& signals,
                                 const std::vector<int>& conditions = {}, double spread = 0.0);

// Terms over a back-end: a pip, no margin, no fee, a balance of 10,000 and
// the whole history as the period.
autopilot::BackTestTerms MakeTerms(TRAPI::TradingApi* api, double pip);

// A chart test environment in which every series carries an engine, which
// finds its charts in the fixture's document.
class EngineFixture : public chart_test::ChartFixture {
protected:
    explicit EngineFixture(int connType = chart_test::kForexConn);
    ~EngineFixture() override;

    // The engines' lookup of the fixture's document.
    autopilot::ChartsLookup DocumentCharts();

    // A chart of the symbol in the document, shown by the indicator lookup.
    std::shared_ptr<CChart> AddChart(const std::string& symbol = "EURUSD", int mode = CChart::kDailyMode);
    autopilot::Auto_Pilot_System& EngineOf(CChart& chart);

private:
    marketdata::AutoPilotEngineFactory m_previousEngine;
};

}  // namespace autopilot_test
