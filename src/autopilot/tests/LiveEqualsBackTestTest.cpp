// A live run over bars fed one at a time against a back-end that fills as
// the back-test does, then the back-test over the same bars: the same trades.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "autopilot/tests/AutoPilotTestSupport.h"
#include "marketdata/DrawnData.h"
#include "trading/Order_Local.h"
#include "trading/backends/simulator/Simulator.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// One trade as both runs record it, so the live and back-test lists can be compared field by
// field. Stop and limit are 0 when that leg is off. Quantity is set only by the live back-end and
// is never compared.
struct Trade {
    bool isLong = false;
    int entryBar = -1;
    double entryPrice = 0.0;
    int exitBar = -1;  // -1 still open
    double exitPrice = 0.0;
    double stop = 0.0;
    double limit = 0.0;
    int quantity = 0;
};

// The trading simulator with positions: it fills the orders it is sent as
// the back-test fills its positions: market orders at the newest bar's open,
// stop orders when a bar reaches them (at the open of a bar that gaps over
// them), stops before limits within a bar.
class FillingBackEnd : public TRAPI::SIM::Simulator {
public:
    // Builds the simulator over the test support's forex connection. The per-symbol answers below
    // replace the simulator's own.
    FillingBackEnd() : Simulator(TRAPI::CreateConn(chart_test::kForexConn), {}) {}
    ~FillingBackEnd() override { StopBackgroundWork(); }

    // Margin per lot for every symbol and lot count. The sizing tests set it together with
    // usableMargin to drive the margin check.
    double initialMargin = 0.0;
    // Every symbol has a pip of 0.0001, so a pip amount in a strategy becomes a price distance of
    // that many ten-thousandths. For example, 20 pips is 0.0020.
    double GetPipSize(const std::string&) override { return 0.0001; }
    double GetInitialMargin(const std::string&, int) override { return initialMargin; }

    // Each fill appends a trade and each close writes the exit into the trade it opened. The
    // fixture copies this list after the live run, and the tests clear it between cases.
    std::vector<Trade> trades;
    double usableMargin = 0.0;
    // When set, CreateLocalOrder answers an empty id instead of creating the order.
    bool refuseOrders = false;

    double GetUsableMargin(const std::string&) override { return usableMargin; }
    std::string CreateLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                 const TRAPI::OrderPoint& entry, int timeFrame,
                                 bool goodTillCancel) override {
        return refuseOrders
                   ? std::string()
                   : Simulator::CreateLocalOrder(symbol, buy, kind, entry, timeFrame, goodTillCancel);
    }

    void SendLocalOrder(const std::string& id) override {
        // The order is copied and removed from the local orders before anything else. A second
        // send overwrites an unfilled working order, so at most one entry waits at a time.
        const std::optional<TRAPI::Order_Local> order = LocalOrders().Copy(id);
        LocalOrders().Erase(id);
        ASSERT_TRUE(order);
        Working w;
        w.isLong = order->IsBuy();
        // GetOrderKind answers an int, so it is compared with the enum's value.
        w.stopOrder = order->GetOrderKind() == static_cast<int>(TRAPI::OrderKind::Stop);
        w.price = order->GetEntryPoint().price;
        w.stop = order->GetStopPrice();
        w.limit = order->GetLimitPrice();
        w.quantity = order->GetEntryPoint().quantity;
        m_working = w;
        // A market order fills at once at the newest bar's opening quote: the ask for a buy, the
        // bid for a sell. A stop order waits for Completed.
        if (!w.stopOrder) {
            Fill(w.isLong ? m_newestAsk : m_newestBid);
        }
    }
    void ExitAll(const std::string&, int) override {
        // Cancels the waiting entry and closes the position at the newest bar's opening quote. A
        // long sells at the bid and a short buys at the ask.
        m_working.reset();
        if (m_open) {
            Close(m_open->isLong ? m_newestBid : m_newestAsk);
        }
    }
    // The position, and its stop and limit as working orders, as the
    // futures back-end reports them.
    void AccumulatePositionTotals(const std::string&, TRAPI::PositionTotals& totals) override {
        // The quantity is always reported as 1, whatever the trade's quantity. When the trade has
        // a stop or a limit, one working order is shown on the closing side. For example, a long
        // with a stop shows longQuantity 1 and workingSellQuantity 1.
        if (m_open) {
            (m_open->isLong ? totals.longQuantity : totals.shortQuantity) = 1.0;
            const Trade& t = trades[*m_open->trade];
            if (t.stop > 0.0 || t.limit > 0.0) {
                (m_open->isLong ? totals.workingSellQuantity : totals.workingBuyQuantity) = 1.0;
            }
        }
    }

    // The newest bar has opened at these prices.
    void Opened(int bar, double bid, double ask) {
        // Must be called before the engine runs on the bar. Market fills and ExitAll take these
        // prices, and every fill or close is stamped with this bar index.
        m_bar = bar;
        m_newestBid = bid;
        m_newestAsk = ask;
    }
    // The bar is complete: working orders fill, then stops and limits.
    void Completed(const PriceRecord& bar) {
        // A waiting stop entry fills when the bar reaches its price on the side it trades: a buy
        // on the ask high, a sell on the bid low. A bar that opens beyond the price fills at its
        // open. For example, a buy stop at 1.1010 fills at 1.1015 on a bar opening at 1.1015. On a
        // bar opening at 1.1000 and reaching 1.1012, it fills at 1.1010.
        if (m_working && m_working->stopOrder) {
            const Working w = *m_working;
            const double open = bar.GetField(w.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
            const double high = bar.GetField(w.isLong ? PriceField::kAskHigh : PriceField::kBidHigh);
            const double low = bar.GetField(w.isLong ? PriceField::kAskLow : PriceField::kBidLow);
            if (w.isLong ? high >= w.price : low <= w.price) {
                Fill(w.isLong ? std::max(open, w.price) : std::min(open, w.price));
            }
        }
        // A position whose stop entry filled just above is tested against its own stop and limit
        // on the same bar.
        if (!m_open) {
            return;
        }
        const bool isLong = m_open->isLong;
        // The position closes on the opposite side, so a long's legs are checked on the bid range
        // and a short's on the ask range.
        const double low = bar.GetField(isLong ? PriceField::kBidLow : PriceField::kAskLow);
        const double high = bar.GetField(isLong ? PriceField::kBidHigh : PriceField::kAskHigh);
        const Trade& t = trades[*m_open->trade];
        // When one bar reaches both legs, the stop wins. The exit is at the leg's exact price,
        // without the gap rule used for entries. For example, a long stop at 1.0980 closes at
        // 1.0980 even on a bar whose bid opens at 1.0970.
        if (t.stop > 0.0 && (isLong ? t.stop >= low : t.stop <= high)) {
            Close(t.stop);
        } else if (t.limit > 0.0 && (isLong ? t.limit <= high : t.limit >= low)) {
            Close(t.limit);
        }
    }

private:
    // The entry between SendLocalOrder and its fill. Its stop and limit are carried into the
    // trade.
    struct Working {
        bool isLong = false;
        bool stopOrder = false;
        double price = 0.0;
        double stop = 0.0;
        double limit = 0.0;
        int quantity = 0;
    };
    // The position's side and its index into trades. The index is set by Fill, and Close and the
    // totals rely on it.
    struct Open {
        bool isLong = false;
        std::optional<std::size_t> trade;
    };
    // Needs a working order. It records the trade at the current bar with that order's legs and
    // quantity, leaving the trade's exit open.
    void Fill(double price) {
        const Working w = *m_working;
        m_working.reset();
        trades.push_back(Trade{w.isLong, m_bar, price, -1, 0.0, w.stop, w.limit, w.quantity});
        m_open = Open{w.isLong, trades.size() - 1};
    }
    // Needs an open position. It writes the current bar and the price into that position's trade
    // and leaves the back-end flat.
    void Close(double price) {
        trades[*m_open->trade].exitBar = m_bar;
        trades[*m_open->trade].exitPrice = price;
        m_open.reset();
    }

    std::optional<Working> m_working;
    std::optional<Open> m_open;
    int m_bar = 0;
    double m_newestBid = 0.0;
    double m_newestAsk = 0.0;
};

// Prices that swing up and down so the parabolic stop-and-reverse flips.
std::vector<PriceRecord> SwingBars(int count, double spread) {
    std::vector<PriceRecord> bars;
    for (int i = 0; i < count; ++i) {
        // The mid swings by ±0.0060 with a period of about 19 bars (2π·3), plus a step of 0 to
        // 0.0006 from i % 4. Open and close lie within 0.0004 of the mid. For example, i = 0 gives
        // open 1.0996, close 1.1000, high 1.1009 and low 1.0985.
        const double mid = 1.1000 + 0.0060 * std::sin(i / 3.0) + 0.0002 * (i % 4);
        const double open = mid - 0.0004 * std::cos(i * 1.7);
        const double close = mid + 0.0004 * std::sin(i * 1.3);
        bars.push_back(autopilot_test::Bar(chart_test::TradingDay(i).Raw(), open,
                                           std::max(open, close) + 0.0009, std::min(open, close) - 0.0011,
                                           close, spread));
    }
    return bars;
}

// Only the opening quote of a bar.
PriceRecord OpeningOf(const PriceRecord& bar, double spread) {
    // Open, high, low and close are all the bid open, so the engine sees no movement of the bar
    // yet.
    const double bid = bar.GetField(PriceField::kBidOpen);
    return autopilot_test::Bar(bar.GetDate(), bid, bid, bid, bid, spread);
}

class LiveEqualsBackTestTest : public autopilot_test::EngineFixture {
protected:
    LiveEqualsBackTestTest() : m_backEnd(std::make_shared<FillingBackEnd>()) {
        // The charts and their engines trade through the filling back-end.
        m_sessionApi = m_backEnd;
        autopilot::BindAutoPilotEngine(m_backEnd, DocumentCharts());
        m_previousOwner = marketdata::BindSeriesOwner(m_backEnd);
    }
    ~LiveEqualsBackTestTest() override {
        // The charts are dropped first, then the series owner saved in the constructor is bound
        // again.
        m_document.charts.clear();
        marketdata::BindSeriesOwner(m_previousOwner);
    }

    struct Runs {
        std::vector<Trade> live;
        std::vector<Trade> backTest;
    };

    Runs RunBoth(const Auto_Pilot_Strategy& strategy, double spread) {
        // Sixty bars of the swing, with the given spread on every bar.
        const std::vector<PriceRecord> bars = SwingBars(60, spread);
        const std::shared_ptr<CChart> chart = AddChart();
        chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
        const auto series = chart->GetChartData();
        const auto id = static_cast<std::uint32_t>(chart->GetChartId());
        series->IndicatorInt(id, 32, 10, 4, false, 104, 1);
        series->IndicatorInt(id, 31, 10, 4, false, 104, 1);  // the moving averages' arrows confirm
        autopilot::Auto_Pilot_System& engine = EngineOf(*chart);
        engine.Strategy() = strategy;
        engine.initialBalance = 10000.0;
        series->SetAutoTradedFlag(true);

        std::vector<PriceRecord> fed;
        for (std::size_t j = 0; j < bars.size(); ++j) {
            // Each bar is first seen with only its opening quote, and the back-end learns its
            // opening prices. The live step then runs, and a market order it sends fills at that
            // open. Then the complete bar replaces the partial one before Completed checks stop
            // entries, stops and limits. The next step therefore sees this bar finished.
            fed.push_back(OpeningOf(bars[j], spread));
            Fill(*chart, fed);
            m_backEnd->Opened(static_cast<int>(j), bars[j].GetField(PriceField::kBidOpen),
                              bars[j].GetField(PriceField::kAskOpen));
            series->ExecuteAutoPilot(chart->GetSymbol(), id);
            fed.back() = bars[j];
            Fill(*chart, fed);
            m_backEnd->Completed(bars[j]);
        }
        Runs runs;
        runs.live = m_backEnd->trades;

        engine.RunBackTest(chart->GetChartId(), false);
        autopilot::Auto_Pilot_System::Prepared prepared;
        engine.Prepare(chart->GetChartId(), prepared);
        // Prepare yields the bars and trading terms that Simulate takes, so the back-test trades
        // come from the same strategy over the same sixty bars.
        const autopilot::SimulationResult simulation =
            autopilot::Simulate(prepared.bars, strategy, prepared.terms);
        for (const autopilot::Auto_Pilot_Position& p : simulation.positions) {
            // Positions whose entry lies outside the prepared bars are not compared.
            if (p.entryBar < 0 || p.entryBar >= prepared.bars.Count()) {
                continue;
            }
            // The value at quantity 1 gives the entry and exit prices as the back-test prices
            // them.
            const autopilot::TradeValue value = autopilot::TradeResult(p, 1, prepared.bars, prepared.terms);
            // A position with no exit inside the bars counts as open, with exit bar -1 and exit
            // price 0, like a live trade the bars never closed. A leg that the strategy has off is
            // recorded as 0.
            const bool open = p.exitBar < 0 || p.exitBar >= prepared.bars.Count();
            runs.backTest.push_back(Trade{p.isLong, p.entryBar, value.entryPrice, open ? -1 : p.exitBar,
                                          open ? 0.0 : value.exitPrice, strategy.stop ? p.stop : 0.0,
                                          strategy.limit ? p.limit : 0.0});
        }
        return runs;
    }

    std::shared_ptr<FillingBackEnd> m_backEnd;

private:
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
};

void ExpectSameTrades(const std::vector<Trade>& live, const std::vector<Trade>& backTest, double stopOffset,
                      const char* name) {
    ASSERT_EQ(live.size(), backTest.size()) << name;
    ASSERT_FALSE(live.empty()) << name;
    for (std::size_t k = 0; k < live.size(); ++k) {
        const Trade& a = live[k];
        const Trade& b = backTest[k];
        EXPECT_EQ(a.isLong, b.isLong) << name << " trade " << k;
        EXPECT_EQ(a.entryBar, b.entryBar) << name << " trade " << k;
        EXPECT_NEAR(a.entryPrice, b.entryPrice, 1e-9) << name << " trade " << k;
        EXPECT_EQ(a.exitBar, b.exitBar) << name << " trade " << k;
        if (a.exitBar >= 0) {
            EXPECT_NEAR(a.exitPrice, b.exitPrice, 1e-9) << name << " trade " << k;
        }
        const double offset = a.isLong ? -stopOffset : stopOffset;
        EXPECT_NEAR(a.stop, b.stop == 0.0 ? 0.0 : b.stop + offset, 1e-9) << name << " trade " << k;
        EXPECT_NEAR(a.limit, b.limit, 1e-9) << name << " trade " << k;
    }
}

// A name and a function that changes only the named fields of the strategy.
struct Scenario {
    const char* name;
    void (*setUp)(Auto_Pilot_Strategy&);
};

TEST_F(LiveEqualsBackTestTest, ATableOfStrategiesTradesAlikeLiveAndInTheBackTest) {
    const Scenario scenarios[] = {
        {"market entries, no legs", [](Auto_Pilot_Strategy& s) { s.stop = false; }},
        {"stop and limit in pips",
         [](Auto_Pilot_Strategy& s) {
             s.stopAmount = 20;
             s.limit = true;
             s.limitAmount = 30;
         }},
        {"long only",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.sides = autopilot::kLongOnly;
         }},
        {"short only with a stop",
         [](Auto_Pilot_Strategy& s) {
             s.sides = autopilot::kShortOnly;
             s.stopAmount = 15;
         }},
        {"stop entries",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.marketOnSignal = false;
             s.entryOffset = 2;
         }},
        {"stop entries, gap rule off",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.marketOnSignal = false;
             s.entryOffset = 1;
             s.gapRule = false;
         }},
        {"bars-back stops",
         [](Auto_Pilot_Strategy& s) {
             s.stopStyle = autopilot::kStopBars;
             s.stopAmount = 2.3;
         }},
        {"money-style stop",
         [](Auto_Pilot_Strategy& s) {
             s.stopStyle = autopilot::kStopMoney;
             s.stopAmount = 25.4;
         }},
        {"confirmed by the moving averages",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.useCondition = true;
             s.conditionSystem = 23;
             s.conditionBarsBefore = 2;
             s.conditionBarsAfter = 4;
         }},
        {"time window without Wednesdays",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.useTime = true;
             s.startTime = plat::OleDate(1970, 1, 1, 0, 0, 0);
             s.weekdays[3] = false;
         }},
        {"stay in on signals",
         [](Auto_Pilot_Strategy& s) {
             s.stop = false;
             s.remainIn = true;
             s.limit = true;
             s.limitAmount = 40;
         }},
    };
    // Each strategy starts with system 4 before its set-up. After its check, the position is
    // closed, the trades are cleared and the chart is dropped, so the next scenario starts flat on
    // a new chart.
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        m_backEnd->trades.clear();
        Auto_Pilot_Strategy s;
        s.system = 4;
        scenario.setUp(s);
        const Runs runs = RunBoth(s, 0.0);
        ExpectSameTrades(runs.live, runs.backTest, 0.0, scenario.name);
        m_backEnd->ExitAll("", 0);
        m_backEnd->trades.clear();
        m_document.charts.clear();
    }
}

TEST_F(LiveEqualsBackTestTest, LiveStopsOfMarketEntriesLieTheSpreadFurtherAway) {
    // The order's price is the ask (a buy) and its stop triggers on the bid:
    // live trading keeps the stop's distance from the bid, the back-test from
    // the ask. With a stop too far to be reached the trades are the same.
    Auto_Pilot_Strategy s;
    s.system = 4;
    // 500 pips is 0.0500, far beyond the bars' swing of about ±0.0060. No stop is reached, and the
    // stop prices differ only by the 0.0002 spread.
    s.stopAmount = 500;
    const Runs runs = RunBoth(s, 0.0002);
    ExpectSameTrades(runs.live, runs.backTest, 0.0002, "spread");
}

bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    // True when any line contains the text anywhere in it.
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(LiveEqualsBackTestTest, SizingAndMarginDecideTheQuantityOrRefuseWithALogLine) {
    // The expected quantities follow from the margins. Ten percent of 10000 is 1000, one lot at
    // 1000 per lot. Ten percent of 500 is 50, below one lot, so the order is refused. Three fixed
    // lots need 3000, which 10000 covers and 2000 does not.
    const struct {
        const char* name;
        bool percent;
        int quantity;
        double usable;
        double perLot;
        int traded;  // the quantity of the first trade; 0 none
        const char* logged;
    } cases[] = {
        {"fixed, no margin data", false, 2, 0.0, 0.0, 2, "the fixed quantity enters without the margin test"},
        {"percent, no margin data", true, 10, 0.0, 0.0, 0, "percent sizing does not enter"},
        {"percent of the usable margin", true, 10, 10000.0, 1000.0, 1, nullptr},
        {"percent, below one lot", true, 10, 500.0, 1000.0, 0, "Quantity is to much. No more margin."},
        {"fixed, covered", false, 3, 10000.0, 1000.0, 3, nullptr},
        {"fixed, not covered", false, 3, 2000.0, 1000.0, 0, "Quantity is to much. No more margin."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_backEnd->trades.clear();
        m_backEnd->usableMargin = c.usable;
        m_backEnd->initialMargin = c.perLot;
        Auto_Pilot_Strategy s;
        s.system = 4;
        s.stop = false;
        s.percentSizing = c.percent;
        s.quantity = c.quantity;
        const Runs runs = RunBoth(s, 0.0);
        // When no trade is expected, the live list must be empty. Otherwise only the first trade's
        // quantity is checked.
        if (c.traded == 0) {
            EXPECT_TRUE(runs.live.empty());
        } else {
            ASSERT_FALSE(runs.live.empty());
            EXPECT_EQ(runs.live.front().quantity, c.traded);
        }
        if (c.logged) {
            EXPECT_TRUE(Logged(m_backEnd->GetTradingLogLines("EURUSD"), c.logged));
        }
        m_backEnd->ExitAll("", 0);
        m_document.charts.clear();
    }
}

TEST_F(LiveEqualsBackTestTest, AnOrderTheBackEndDoesNotCreateIsLoggedAndNothingIsSent) {
    m_backEnd->refuseOrders = true;
    Auto_Pilot_Strategy s;
    s.system = 4;
    const Runs runs = RunBoth(s, 0.0);
    // The live run records nothing because no order was created. The back-test still trades, since
    // it does not use the back-end's orders.
    EXPECT_TRUE(runs.live.empty());
    EXPECT_FALSE(runs.backTest.empty());
    EXPECT_TRUE(Logged(m_backEnd->GetTradingLogLines("EURUSD"), "order could not be created"));
}

TEST_F(LiveEqualsBackTestTest, EachOrderIsLoggedWithItsLegs) {
    Auto_Pilot_Strategy s;
    s.system = 4;
    // A limit and continuous trailing make each order's log line carry both legs. Each line is
    // matched by substring.
    s.limit = true;
    s.trailingKind = autopilot::kContinuousTrailing;
    RunBoth(s, 0.0);
    EXPECT_TRUE(Logged(m_backEnd->GetTradingLogLines("EURUSD"), "PSAR Trading system: "));
    EXPECT_TRUE(Logged(m_backEnd->GetTradingLogLines("EURUSD"), " with trailing stop @ "));
    EXPECT_TRUE(Logged(m_backEnd->GetTradingLogLines("EURUSD"), " with Limit @ "));
}

}  // namespace
