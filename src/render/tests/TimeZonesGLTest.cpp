// The OpenGL session time zones in the off-screen buffer: the sessions'
// bands in the strip, and their shades across the price area (behind the
// price bars) and the panes (over the panes' backgrounds).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

// Zone 0 is the only zone given this band colour (the other three get the background colour), so
// any pixel of it in the strip comes from zone 0's sessions.
constexpr COLORREF kLondon = RGB(0, 200, 100);
// Every zone gets this shade colour, but only zone 0 turns shading on, so shade pixels in the
// price area or the pane can only come from zone 0.
constexpr COLORREF kLondonShade = RGB(60, 60, 0);
// Two days of hourly bars, so the second day's bar 24 + 11 exists for the body check.
constexpr int kHours = 48;

class TimeZonesGLTest : public GLRendererFixture {
protected:
    // An intraday chart of hourly bars from Monday 19 January 2009 0:00 with
    // one empty pane; only London's sessions are coloured and shaded.
    std::shared_ptr<CChart> IntradayChart() {
        std::shared_ptr<CChart> chart = Open("EURUSD", 4);
        // Removing every pane and then adding one leaves a single known pane at index 0 for the
        // pane-shade check.
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        AddIndicatorPane(*chart, 16);
        chart::ChartPreferences& prefs = chart->GetPreferences();
        const int mode = chart->GetTimeFrameMode();
        // Wide, filled candle bodies give BodyPixel a solid body to sample in the up colour.
        prefs.VAL_CHART_TIC_WIDTHS[mode] = 6;
        prefs.VAL_CHART_TIC_TYPE[mode] = chart::ChartPreferences::kBarsCandleStick;
        prefs.BOOL_CHART_PROP_WIDTH[mode] = true;
        prefs.BOOL_CHART_FILL_CANDLES = true;
        prefs.BOOL_CHART_BY_CLOSE = true;
        prefs.BOOL_OVERLAY_SHOW_RLGL = false;
        prefs.COLOR_CHART_TICK = kNeutral;
        prefs.COLOR_CHART_TICK_HIGHER = kUp;
        prefs.COLOR_CHART_TICK_LOWER = kDown;
        prefs.BOOL_CHART_SHOW_HUD = false;
        prefs.COLOR_CHART_BACKGROUND = kBackground;
        prefs.BOOL_OVERLAY_SHOW_T_ZONE = true;
        prefs.showZoneText = false;
        // Only zone 0 is coloured and shaded; overlap, open and close marks are off for every
        // zone, so bands and shades are the only zone pixels drawn.
        for (int k = 0; k < 4; ++k) {
            prefs.COLOR_T_ZONE[k] = k == 0 ? kLondon : kBackground;
            prefs.VAL_USE_SHADE_T_ZONE[k] = k == 0;
            prefs.VAL_USE_OVERLAP_T_ZONE[k] = false;
            prefs.VAL_SHOW_OPEN_T_ZONE[k] = false;
            prefs.VAL_SHOW_CLOSE_T_ZONE[k] = false;
            prefs.COLOR_SHADE_T_ZONE[k] = kLondonShade;
        }
        // Each bar is one hour (1/24 day) after the one before; its open rises 0.1 per bar and its
        // close is 0.2 above its open, so every bar is an up bar.
        TRAPI::PriceSeries source;
        const double monday = document_test::TradingDay(kFirstDay).Raw();
        for (int i = 0; i < kHours; ++i) {
            PriceRecord bar;
            bar.Reset();
            bar.SetDate(monday + i / 24.0);
            const double open = 100.0 + i * 0.1;
            bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, open + 0.3);
            bar.SetField(PriceField::kTradeLow, open - 0.3).SetField(PriceField::kTradeClose, open + 0.2);
            source[bar.GetDate()] = bar;
        }
        const int minutes = chart->GetTimeFrameMinutes();
        chart->GetChartData()->InsertBar(minutes, minutes, source, chart->GetSymbol(),
                                         plat::OleDate(2000, 1, 1));
        m_document->SetActiveChart(chart->GetChartId(), true);
        return chart;
    }
};

TEST_F(TimeZonesGLTest, LondonBandsAndShadesShowInTheStripThePriceAreaAndThePanes) {
    const auto chart = IntradayChart();
    ASSERT_TRUE(chart->IsIntraday());
    DrawTile(*chart);
    const RECT strip = chart->GetRect(kRegionTimeZoneStrip);
    ASSERT_GT(strip.bottom, strip.top);
    // The bands must lie in the strip's upper half. For a strip 20 pixels tall, half is 10: rows
    // top to top + 10 must hold band pixels, and rows top + 11 to bottom must hold none.
    const int half = (strip.bottom - strip.top) / 2;
    EXPECT_GT(CountOf(kLondon, RECT{strip.left, strip.top, strip.right, strip.top + half}), 0);
    EXPECT_EQ(CountOf(kLondon, RECT{strip.left, strip.top + half + 1, strip.right, strip.bottom}), 0);
    const RECT price = chart->GetRect(kRegionPriceArea);
    EXPECT_GT(CountOf(kLondonShade, price), 0);
    // The bars of a London session stand in front of its shade.
    const int bar = 24 + 11;
    // Bar 35 is 11:00 on the second day: open 103.5, high 103.8, low 103.2, close 103.7. Its body
    // reading kUp rather than the shade shows that the bars are drawn after the shade.
    const double open = 100.0 + bar * 0.1;
    EXPECT_EQ(BodyPixel(*chart, bar, Ohlc{open, open + 0.3, open - 0.3, open + 0.2}), kUp);
    const IndicatorPane::Rect& pane = chart->GetPane(0)->GetRect();
    EXPECT_GT(CountOf(kLondonShade, RECT{pane.left, pane.top + 2, pane.right, pane.bottom}), 0);
}

// Even with the zone overlay on and a shade colour set, a daily chart leaves no shade pixel
// anywhere in the tile.
TEST_F(TimeZonesGLTest, NothingOnDailyCharts) {
    const auto chart = OpenBars(RisingBars(20));
    chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = true;
    chart->GetPreferences().COLOR_SHADE_T_ZONE[0] = kLondonShade;
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kLondonShade, kGLTile), 0);
}

}  // namespace
}  // namespace render_test
