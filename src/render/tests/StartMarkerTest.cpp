/*
 * Tests the GDI layer that marks the first Auto Pilot start of the chart's symbol. The fixture
 * opens a 30-bar chart. SwitchAutoPilot moves the server clock to an afternoon of a trading day
 * and switches Auto Pilot for the symbol's daily series. DrawMarker runs a whole draw to place the
 * bars, clears the canvas, and draws the marker layer alone. The tests expect one green line from
 * the price area's top to the time axis with a "Start" caption beside it. Nothing is drawn when
 * the series is not auto-traded or no start of its symbol was noted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdClient.h"
#include "marketdata/SignalLog.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/tests/RendererTestSupport.h"
#include "trading/tests/DescribedAutoPilotEngine.h"

namespace render_test {
namespace {

using document_test::TradingDay;
using plat::RecordedCall;

// Afternoon of a trading day, as the server clock tells it.
plat::OleDate ServerTimeOn(int day) {
    // 14.5 / 24 of a day added to the date is 14:30.
    return plat::OleDate(TradingDay(day).Raw() + 14.5 / 24);
}

class StartMarkerTest : public RendererFixture {
protected:
    StartMarkerTest() {
        m_chart = OpenChart(30);
        m_series = m_chart->GetChartData();
    }

    // Auto Pilot switched on or off for a daily series of the symbol at that
    // server time, as the Auto Pilot bar does.
    void SwitchAutoPilot(int day, bool on, const std::string& symbol = "EURUSD") {
        // The clock is set first, so the switch happens at that day's time.
        m_api->GetQmdClient().SetServerTime(ServerTimeOn(day));
        marketdata::SetAutoPilot(*m_api->GetBarSeries(symbol, 1440), m_api.get(), symbol, 1440, on);
    }

    // The layer alone, after a whole draw has placed the bars.
    const std::vector<RecordedCall>& DrawMarker() {
        const auto renderer = MakeRenderer(m_canvas, *m_chart);
        renderer->Draw(true, -1, -1);
        // Clearing drops the whole draw's calls, so only the layer's calls are returned.
        m_canvas.Clear();
        renderer->DrawStartMarker();
        return m_canvas.Calls();
    }

    trading_testing::ScopedDescribedEngines m_engines;
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(StartMarkerTest, GreenLineAndCaptionStandAtTheFirstStartOfTheSymbol) {
    SwitchAutoPilot(10, true);
    SwitchAutoPilot(12, false);
    SwitchAutoPilot(20, true);
    // Switching off on day 12 keeps day 10's start, so two starts are noted.
    ASSERT_EQ(m_api->GetAutopilotStartTimes("EURUSD").size(), 2U);

    DrawMarker();
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const int timeScaleTop = m_chart->GetRect(kRegionTimeAxis).top;
    const int x = m_chart->TimeToX(ServerTimeOn(10));
    // Day 10 and day 20 must fall on different columns, or the check below could not tell the
    // first start from the latest.
    ASSERT_NE(x, m_chart->TimeToX(ServerTimeOn(20)));

    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].from.x, x);
    EXPECT_EQ(lines[0].from.y, price.top);
    EXPECT_EQ(lines[0].to.x, x);
    EXPECT_EQ(lines[0].to.y, timeScaleTop);
    EXPECT_EQ(lines[0].pen, render::FlatPen(PS_SOLID, 1, RGB(0, 255, 0)));

    const auto texts = m_canvas.CallsOf(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1U);
    const RecordedCall& caption = texts[0];
    EXPECT_EQ(caption.text, "Start");
    // A separate canvas measures with the ruler font: the line height from "XXg" and the width of
    // "Start".
    plat::RecordingCanvas measure;
    measure.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    const int height = measure.GetTextExtent("XXg").cy;
    const int width = measure.GetTextExtent("Start").cx;
    // The caption box ends at the line and reaches 3 pixels past the text's width to its left. It
    // stands on the price area's bottom, one text line high.
    EXPECT_EQ(caption.rect.left, x - width - 3);
    EXPECT_EQ(caption.rect.top, price.bottom - height);
    EXPECT_EQ(caption.rect.right, x);
    EXPECT_EQ(caption.rect.bottom, price.bottom);
    EXPECT_EQ(caption.flags, static_cast<UINT>(DT_CENTER | DT_TOP));
    EXPECT_EQ(caption.state.font.lfHeight, m_chart->GetPreferences().FONT_RULER_FG.lfHeight);
    EXPECT_EQ(caption.state.textColor, RGB(255, 255, 255));
    EXPECT_EQ(caption.state.bkMode, TRANSPARENT);
    // The clip spans the price area's width, from its top down to the time axis.
    ASSERT_TRUE(caption.state.clip.has_value());
    const RECT clip = caption.state.clip->Bounds();
    EXPECT_EQ(clip.left, price.left);
    EXPECT_EQ(clip.top, price.top);
    EXPECT_EQ(clip.right, price.right);
    EXPECT_EQ(clip.bottom, timeScaleTop);
    // The layer leaves the canvas as it found it.
    EXPECT_FALSE(m_canvas.State().clip.has_value());
    EXPECT_EQ(m_canvas.State().pen, plat::GdiState{}.pen);
}

TEST_F(StartMarkerTest, NothingWithoutAutoTradingOrWithoutAStartOfTheSymbol) {
    EXPECT_TRUE(DrawMarker().empty()) << "never auto-traded";

    // Auto-traded, but no start was ever noted for the symbol: another
    // symbol's start does not count.
    SwitchAutoPilot(5, true, "GBPUSD");
    // The series is flagged auto-traded, but the only start noted is GBPUSD's.
    m_series->SetAutoTradedFlag(true);
    EXPECT_TRUE(DrawMarker().empty()) << "no start of the chart's symbol";
    m_series->SetAutoTradedFlag(false);

    // Started and stopped again: the start is kept, the series no longer
    // traded.
    SwitchAutoPilot(10, true);
    SwitchAutoPilot(12, false);
    // Switching off clears the series' auto-traded flag.
    EXPECT_FALSE(m_series->IsAutoTraded());
    EXPECT_TRUE(DrawMarker().empty()) << "no longer auto-traded";

    SwitchAutoPilot(20, true);
    DrawMarker();
    const auto lines = m_canvas.LinesDrawn();
    ASSERT_EQ(lines.size(), 1U);
    // Of the starts on days 10 and 20, the line stands at day 10.
    EXPECT_EQ(lines[0].from.x, m_chart->TimeToX(ServerTimeOn(10))) << "the first start, not the latest";
}

TEST_F(StartMarkerTest, TheWholeDrawShowsIt) {
    SwitchAutoPilot(10, true);
    m_canvas.Clear();
    MakeRenderer(m_canvas, *m_chart)->Draw(true, -1, -1);
    const std::vector<std::string> texts = m_canvas.TextsDrawn();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Start"), 1);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const int x = m_chart->TimeToX(ServerTimeOn(10));
    const auto lines = m_canvas.LinesDrawn();
    // Within a whole draw the marker's line appears exactly once, told apart from other lines by
    // its pen, column and top row.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const plat::RecordedLine& line) {
                                return line.pen == render::FlatPen(PS_SOLID, 1, RGB(0, 255, 0)) &&
                                       line.from.x == x && line.from.y == price.top;
                            }),
              1);
}

}  // namespace
}  // namespace render_test
