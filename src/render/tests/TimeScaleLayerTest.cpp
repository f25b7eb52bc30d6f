#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using document_test::TradingDay;
using plat::RecordedCall;

class TimeScaleLayerTest : public RendererFixture {
protected:
    void DrawScale(const CChart& chart) {
        auto renderer = MakeRenderer(m_canvas, chart);
        m_canvas.Clear();
        renderer->DrawTimeScale(-1, -1);
    }

    void SetGrid(CChart& chart, int kind, int value) {
        chart.GetPreferences().VAL_CHART_HORZ_RULING_MODE[kDaily] = kind;
        chart.GetPreferences().VAL_CHART_HORZ_RULING[kDaily] = value;
    }

    // Columns of the ruling lines through the price area.
    std::vector<int> RulingColumns(const CChart& chart) const {
        return ColumnsOf(LinesOfColour(m_canvas, chart.GetPreferences().COLOR_CHART_GRID_LINES));
    }

    bool HasText(const std::string& text) const {
        const auto texts = m_canvas.TextsDrawn();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    static bool Contains(const std::vector<int>& values, int value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    }
};

TEST_F(TimeScaleLayerTest, WithoutBarsOnlyTheStripIsFilled) {
    const auto chart = OpenChart(0);
    DrawScale(*chart);
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0].rect.top, chart->GetRect(kRegionTimeAxis).top);
    EXPECT_TRUE(m_canvas.LinesDrawn().empty());
    EXPECT_TRUE(m_canvas.TextsDrawn().empty());
}

TEST_F(TimeScaleLayerTest, MonthlyGridRulesAndLabelsTheMonths) {
    // Daily bars from Monday 5 January 2009; 2 February is bar 20, 2 March
    // bar 40. The factory grid of daily charts is monthly.
    const auto chart = OpenChart(60);
    DrawScale(*chart);
    const RECT lower = chart->GetRect(kRegionTimeAxisLower);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const auto rulings = RulingColumns(*chart);
    for (const int bar : {20, 40}) {
        const int x = chart->TimeToX(TradingDay(bar));
        EXPECT_TRUE(Contains(rulings, x)) << bar;
    }
    EXPECT_TRUE(HasText("Feb 2009"));
    EXPECT_TRUE(HasText("Mar 2009"));
    // Ticks of the month marks in the lower row, in the ruler's text colour.
    const auto ticks = LinesOfColour(m_canvas, chart->GetPreferences().COLOR_RULER_FG);
    const int feb = chart->TimeToX(TradingDay(20));
    const bool tickAtFeb = std::any_of(ticks.begin(), ticks.end(), [&](const plat::RecordedLine& line) {
        return line.from.x == feb && line.from.y == lower.top && line.to.y == lower.bottom;
    });
    EXPECT_TRUE(tickAtFeb);
    // Ruling lines run from the price area's top to its bottom.
    for (const auto& line : LinesOfColour(m_canvas, chart->GetPreferences().COLOR_CHART_GRID_LINES)) {
        EXPECT_EQ(line.from.y, area.top);
        EXPECT_EQ(line.to.y, area.bottom);
    }
    // The label of February spans to March's mark, less 2 pixels each side.
    for (const auto& call : m_canvas.CallsOf(RecordedCall::Kind::DrawText)) {
        if (call.text == "Feb 2009") {
            EXPECT_EQ(call.rect.left, feb + 2);
            EXPECT_EQ(call.rect.right, chart->TimeToX(TradingDay(40)) - 2);
            EXPECT_EQ(call.rect.top, lower.top);
        }
    }
}

TEST_F(TimeScaleLayerTest, WeeklyGridMarksTheFirstBarOfEachWeek) {
    const auto chart = OpenChart(60);
    SetGrid(*chart, 3, 0);
    DrawScale(*chart);
    const auto rulings = RulingColumns(*chart);
    // Mondays 12, 19 and 26 January are bars 5, 10 and 15.
    for (const int bar : {5, 10, 15}) {
        EXPECT_TRUE(Contains(rulings, chart->TimeToX(TradingDay(bar)))) << bar;
    }
    EXPECT_FALSE(Contains(rulings, chart->TimeToX(TradingDay(6))));
    EXPECT_TRUE(HasText("12"));
    EXPECT_TRUE(HasText("19"));

    // Where a week is narrower than "88" its label is left out, its line not.
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 1;
    DrawScale(*chart);
    EXPECT_TRUE(Contains(RulingColumns(*chart), chart->TimeToX(TradingDay(10))));
    EXPECT_FALSE(HasText("19"));
}

TEST_F(TimeScaleLayerTest, PeriodicGridCountsBarsIntoTheMargin) {
    const auto chart = OpenChart(60);
    SetGrid(*chart, 0, 10);
    chart->SetScrollX(-100);  // 20 empty slots right of the last bar
    DrawScale(*chart);
    const auto rulings = RulingColumns(*chart);
    // Bars 9, 19, ... are the 10th, 20th, ...; the 70th and 80th lie beyond
    // the data, in the margin.
    for (const int bar : {9, 19, 59}) {
        EXPECT_TRUE(Contains(rulings, chart->TimeToX(TradingDay(bar)))) << bar;
    }
    const int last = chart->TimeToX(TradingDay(59));
    EXPECT_TRUE(Contains(rulings, last + 50));
    EXPECT_TRUE(Contains(rulings, last + 100));
    // Only every tenth slot: not the last bar's neighbour, nor bar 10.
    EXPECT_FALSE(Contains(rulings, last + 5));
    EXPECT_FALSE(Contains(rulings, chart->TimeToX(TradingDay(10))));
}

TEST_F(TimeScaleLayerTest, YearlyGridRulesTheFirstSlotOfJanuary) {
    // 300 slots of the area reach back into the extrapolated December.
    const auto chart = OpenChart(60);
    SetGrid(*chart, 5, 0);
    DrawScale(*chart);
    const auto rulings = RulingColumns(*chart);
    ASSERT_EQ(rulings.size(), 1U);
    const int spacing = chart->GetBarSpacingValue();
    EXPECT_EQ(chart->XToBar(rulings[0]).GetMonth(), 1);
    EXPECT_EQ(chart->XToBar(rulings[0] - spacing).GetMonth(), 12);
}

TEST_F(TimeScaleLayerTest, RightMarginMarkerAndDivider) {
    const auto chart = OpenChart(60);
    DrawScale(*chart);
    const RECT strip = chart->GetRect(kRegionTimeAxis);
    const RECT lower = chart->GetRect(kRegionTimeAxisLower);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int width = area.right - area.left;
    const int marginX = strip.left + width - width * 15 / 100;
    const COLORREF shade = plat::ContrastColor(chart->GetPreferences().COLOR_RULER_BG, 48);
    const auto dotted = LinesOfColour(m_canvas, shade);
    ASSERT_EQ(dotted.size(), 2U);
    EXPECT_EQ(dotted[0].from.y, lower.top);
    EXPECT_EQ(dotted[0].from.x, lower.left);
    EXPECT_EQ(dotted[0].to.x, lower.right);
    EXPECT_EQ(dotted[1].from.x, marginX);
    EXPECT_EQ(dotted[1].from.y, strip.top);
    EXPECT_EQ(dotted[1].to.y, strip.bottom);
    const auto triangles = m_canvas.CallsOf(RecordedCall::Kind::Polygon);
    ASSERT_EQ(triangles.size(), 1U);
    EXPECT_TRUE(SamePoints(triangles[0].points, {{marginX, strip.top},
                                                 {marginX - 4, strip.top + 4},
                                                 {marginX + 4, strip.top + 4},
                                                 {marginX, strip.top}}));
}

TEST_F(TimeScaleLayerTest, IntradayMarksAreInTheDisplayZone) {
    // Hourly bars from Monday 5 January 2009, 00:00 UTC, for three days,
    // shown in New York time (UTC - 5).
    constexpr int kHourlyMode = 4;
    const auto chart = Open("EURUSD", kHourlyMode);
    ASSERT_TRUE(chart);
    m_api->SetDisplayTimeZone("Eastern Standard Time");
    const plat::OleDate start(2009, 1, 5);
    const auto hour = [&](int h) { return plat::OleDate(start.Raw() + h / 24.0); };
    std::vector<PriceRecord> bars;
    for (int h = 0; h < 72; ++h) {
        PriceRecord bar = OhlcBar(0, 100, 101, 99, 100);
        bar.SetDate(plat::OleDate(2009, 1, 5 + h / 24, h % 24, 0, 0).Raw());
        bars.push_back(bar);
    }
    FillBars(*chart, bars);
    const auto modeIndex = static_cast<std::size_t>(kHourlyMode);

    // Daily grid (the factory's for this mode): a mark at local midnight,
    // 05:00 UTC, with the date in the lower row.
    chart->GetPreferences().VAL_CHART_HORZ_RULING_MODE[modeIndex] = 2;
    chart->GetPreferences().VAL_CHART_HORZ_RULING[modeIndex] = 1;
    DrawScale(*chart);
    auto rulings = RulingColumns(*chart);
    EXPECT_TRUE(Contains(rulings, chart->TimeToX(hour(24 + 5))));
    EXPECT_FALSE(Contains(rulings, chart->TimeToX(hour(24))));
    EXPECT_TRUE(HasText("06-Jan-09, Tue"));

    // Hourly grid every 6 hours: 6:00 AM local is 11:00 UTC.
    chart->GetPreferences().VAL_CHART_HORZ_RULING_MODE[modeIndex] = 1;
    chart->GetPreferences().VAL_CHART_HORZ_RULING[modeIndex] = 6;
    DrawScale(*chart);
    rulings = RulingColumns(*chart);
    EXPECT_TRUE(Contains(rulings, chart->TimeToX(hour(24 + 11))));
    EXPECT_FALSE(Contains(rulings, chart->TimeToX(hour(24 + 6))));
    EXPECT_TRUE(HasText("6:00 AM"));
    EXPECT_TRUE(HasText("12:00 PM"));
    EXPECT_TRUE(HasText("6:00 PM"));
    // The dates stay in the lower row.
    EXPECT_TRUE(HasText("07-Jan-09, Wed"));
}

TEST_F(TimeScaleLayerTest, ASpacingOfZeroIsWalkedOnePixelPerBar) {
    // The ninth mode stores no spacing; its walk must still move.
    const auto chart = OpenChart(60);
    chart->GetPreferences().VAL_CHART_TIC_WIDTHS[kDaily] = 0;
    DrawScale(*chart);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const auto rulings = RulingColumns(*chart);
    ASSERT_FALSE(rulings.empty());
    for (const int x : rulings) {
        EXPECT_GE(x, area.left - 1);
        EXPECT_LT(x, area.right);
    }
}

}  // namespace
}  // namespace render_test
