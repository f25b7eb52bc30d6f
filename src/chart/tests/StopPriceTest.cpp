#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartOrderCharts.h"
#include "chart/tests/ChartTestSupport.h"
#include "indicators/kernels/ParabolicSar.h"
#include "marketdata/DrawnData.h"

namespace chart_test {
namespace {

constexpr int kDaily = 1440;

// A bar with bid and ask rows: bid low and close, ask high and close.
PriceRecord QuoteBar(int day, double bidLow, double askHigh, double bidClose) {
    PriceRecord bar = DailyBar(day, bidClose, askHigh, bidLow, bidClose);
    bar.SetField(PriceField::kBidLow, bidLow).SetField(PriceField::kBidClose, bidClose);
    bar.SetField(PriceField::kAskHigh, askHigh).SetField(PriceField::kAskClose, bidClose + 0.25);
    return bar;
}

// Five bars; the three before the last have the lowest bid low 1200.30 and
// the highest ask high 1213.10; the bar before the last closes at 1205 (bid)
// and 1205.25 (ask), the last at 1206 and 1206.25.
std::vector<PriceRecord> FiveBars() {
    return {QuoteBar(0, 1201.00, 1210.00, 1205.00), QuoteBar(1, 1200.30, 1212.00, 1204.00),
            QuoteBar(2, 1202.00, 1211.00, 1206.00), QuoteBar(3, 1203.00, 1213.10, 1205.00),
            QuoteBar(4, 1204.00, 1209.00, 1206.00)};
}

class StopPriceTest : public ChartFixture {
protected:
    explicit StopPriceTest(int connType = kFuturesConn) : ChartFixture(connType) {}
};

TEST_F(StopPriceTest, EveryStyleGivesItsStopOrNone) {
    const auto chart = MakeChart();
    Fill(*chart, FiveBars());
    m_api->initialMargin = 20.0;
    m_api->pipCost = 2.5;

    struct Case {
        int style;
        double amount;
        bool buyStop;
        double current;
        double expected;
    };
    const Case cases[] = {
        {0, 10.0, false, 0.0, 0.0},                                     // no stop
        {10, 10.0, false, 0.0, 0.0},                                    // an unknown style
        {-1, 10.0, false, 0.0, 0.0},        {2, 0.0, false, 0.0, 0.0},  // no money distance
        {2, 10.0, false, 0.0, 1203.50},  // 10 x step 0.25 below the last bid close
        {2, 10.0, true, 0.0, 1208.75},   // above the last ask close
        {2, -10.0, false, 0.0, 0.0},     // at or above the bid: it would trigger at once
        {1, 50.0, false, 0.0, 1203.50},  // half of a margin of 20
        {8, 4.0, false, 0.0, 1203.50},   // 4 pips of 2.5
        {3, 3.2, false, 0.0, 1199.75},   // 0.25 x trunc(1200.30 / 0.25 - 2)
        {3, 3.2, true, 0.0, 1213.50},    // 0.25 x trunc(1213.10 / 0.25 + 2)
        {3, 3.0, false, 0.0, 1200.25},   // no ticks: the low itself, rounded
        {3, 0.2, false, 0.0, 0.0},       // no bars
        {9, 3.2, false, 0.0, 1199.75},   // bar 2's high 1211 is not above bar 3's 1213.10
        {9, 3.2, true, 0.0, 0.0},        // bar 2's low 1202 is below bar 3's 1203
        {2, 10.0, false, 1203.50, 0.0},  // the same as the current stop
        {2, 10.0, false, 1204.00, 0.0},  // a sell stop only moves up
        {2, 10.0, false, 1203.00, 1203.50}, {2, 10.0, true, 1209.00, 1208.75},  // a buy stop only moves down
        {2, 10.0, true, 1208.50, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(chart->CalcStopPrice(c.style, c.amount, c.buyStop, c.current, kDaily), c.expected)
            << "style " << c.style << " amount " << c.amount << " buy " << c.buyStop << " current "
            << c.current;
    }
    m_api->initialMargin = -20.0;  // a negative money amount counts as none
    EXPECT_EQ(chart->CalcStopPrice(1, 50.0, false, 0.0, kDaily), 0.0);
}

TEST_F(StopPriceTest, NoStepOrTooFewBarsGiveNoStop) {
    const auto chart = MakeChart();
    EXPECT_EQ(chart->CalcStopPrice(2, 10.0, false, 0.0, kDaily), 0.0);  // no bars at all
    Fill(*chart, {QuoteBar(0, 1201.00, 1210.00, 1205.00), QuoteBar(1, 1200.30, 1212.00, 1204.00)});
    EXPECT_EQ(chart->CalcStopPrice(3, 3.2, false, 0.0, kDaily), 0.0);  // bar last - 2 missing
    EXPECT_EQ(chart->CalcStopPrice(2, 10.0, false, 0.0, kDaily), 1201.5);

    m_api->pipSize = 0.0;
    EXPECT_EQ(chart->CalcStopPrice(2, 10.0, false, 0.0, kDaily), 0.0);
    m_api->pipSize = -4.0;  // a quarter
    EXPECT_EQ(chart->CalcStopPrice(2, 10.0, false, 0.0, kDaily), 1201.5);
    EXPECT_EQ(chart->CalcStopPrice(2, std::nan(""), false, 0.0, kDaily), 0.0);
}

TEST_F(StopPriceTest, AnOverlayWithoutAValueGivesNoStop) {
    const auto chart = MakeChart();
    const auto series =
        Fill(*chart, {QuoteBar(0, 1201.00, 1210.00, 1205.00), QuoteBar(1, 1200.30, 1212.00, 1204.00),
                      QuoteBar(2, 1202.00, 1211.00, 1206.00)});
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    // The parabolic stop has no value on bars 0 and 1.
    ASSERT_EQ(series->IndicatorValue(id, 32, CChart::kPricePane, CChart::kOverlaySlot, 1),
              indicators::kNoStop);
    EXPECT_EQ(chart->CalcStopPrice(5, 0.0, false, 0.0, kDaily), 0.0);
    EXPECT_EQ(chart->CalcStopPrice(5, 0.0, true, 0.0, kDaily), 0.0);
}

TEST_F(StopPriceTest, TheParabolicStopIsTakenOnTheLastCompletedBar) {
    const auto chart = MakeChart();
    std::vector<PriceRecord> rising;
    for (int day = 0; day < 12; ++day) {
        rising.push_back(QuoteBar(day, 1200.0 + 2 * day, 1203.0 + 2 * day, 1202.0 + 2 * day));
    }
    const auto series = Fill(*chart, rising);
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    const double value = series->IndicatorValue(id, 32, CChart::kPricePane, CChart::kOverlaySlot, 10);
    ASSERT_GT(value, 0.0);
    ASSERT_LT(value, 1220.0);  // under the rising bars
    EXPECT_DOUBLE_EQ(chart->CalcStopPrice(5, 0.0, false, 0.0, kDaily), 0.25 * std::trunc(value / 0.25 + 0.5));
    // A buy stop needs the value at or above the bar's low.
    EXPECT_EQ(chart->CalcStopPrice(5, 0.0, true, 0.0, kDaily), 0.0);
}

TEST_F(StopPriceTest, TheChartsOfTheOrderLogicAskTheChartOfTheSymbol) {
    const std::shared_ptr<CChart> chart = MakeChart();
    Fill(*chart, FiveBars());
    ChartOrderCharts charts(
        [&chart](const std::string& symbol) { return symbol == kSymbol ? chart : nullptr; });
    EXPECT_TRUE(charts.HasChart(kSymbol));
    EXPECT_FALSE(charts.HasChart("NQ"));
    EXPECT_EQ(charts.CalcStopPrice(kSymbol, 2, 10.0, false, 0.0, kDaily), 1203.50);
    EXPECT_EQ(charts.CalcStopPrice("NQ", 2, 10.0, false, 0.0, kDaily), 0.0);
}

class ForexStopPriceTest : public StopPriceTest {
protected:
    ForexStopPriceTest() : StopPriceTest(kForexConn) {}
};

TEST_F(ForexStopPriceTest, TicksCountTenthsOfAPipOnAForexConnection) {
    const auto chart = MakeChart();
    Fill(*chart, FiveBars());
    // 3 bars and 20 tenths of a pip: 0.025 x trunc(1200.30 / 0.025 - 20).
    EXPECT_NEAR(chart->CalcStopPrice(3, 3.2, false, 0.0, kDaily), 1199.80, 1e-9);
}

}  // namespace
}  // namespace chart_test
