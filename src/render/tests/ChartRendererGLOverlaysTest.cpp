#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/ChartLayerCaches.h"
#include "gl/DisplayList.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

constexpr int kBars = 40;
constexpr COLORREF kAverageColor = RGB(255, 128, 0);
constexpr COLORREF kLegendColor = RGB(255, 255, 128);

class GLOverlaysTest : public GLRendererFixture {
protected:
    void SetUp() override {
        m_bars = RisingBars(kBars);
        m_chart = OpenBars(m_bars);
        m_series = m_chart->GetChartData();
        m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        // The first average alone: 3 bars, simple, on the closes, so that
        // from bar 3 on it is the close of the bar before.
        for (int k = 1; k <= 6; ++k) {
            Bool(31, k, k == 1);
        }
        Int(31, 12, 3);
        m_series->IndicatorPen(Id(), 31, kPane, kSlot, false, 0, LOGPEN{PS_SOLID, {1, 1}, kAverageColor});
    }

    void Bool(int overlay, int param, bool value) {
        m_series->IndicatorBool(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void Int(int overlay, int param, int value) {
        m_series->IndicatorInt(Id(), overlay, kPane, kSlot, false, param, value);
    }
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }

    // Pixels of the average's colour about the point of bar i's average.
    int AverageInkAt(int bar) {
        const double average = m_bars[static_cast<std::size_t>(bar - 1)].close;
        const int x = m_chart->TimeToX(m_chart->GetBarDate(bar));
        const int y = m_chart->PriceToY(average);
        return CountOf(kAverageColor, RECT{x - 1, y - 1, x + 2, y + 2});
    }

    std::vector<Ohlc> m_bars;
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(GLOverlaysTest, AverageLiesOnItsValuesInFrontOfTheBars) {
    AddMovingAverageOverlay(*m_chart);
    DrawTile(*m_chart);
    // The newest segment, drawn beside the list, and older ones from it.
    EXPECT_GT(AverageInkAt(kBars - 1), 0);
    EXPECT_GT(AverageInkAt(kBars - 4), 0);
    EXPECT_GT(AverageInkAt(kBars - 12), 0);
    // Nothing of it where the average is not.
    const int x = m_chart->TimeToX(m_chart->GetBarDate(kBars - 12));
    const int y = m_chart->PriceToY(m_bars[kBars - 13].close);
    EXPECT_EQ(CountOf(kAverageColor, RECT{x - 1, y - 30, x + 2, y - 20}), 0);
}

TEST_F(GLOverlaysTest, NoOverlayFlagLeavesTheListsAlone) {
    DrawTile(*m_chart);
    EXPECT_FALSE(m_chart->GetLayerCaches().GetList(ChartLayer::MA));
    EXPECT_EQ(AverageInkAt(kBars - 4), 0);
}

TEST_F(GLOverlaysTest, AllAveragesHiddenStillCompilesAndValidatesTheList) {
    AddMovingAverageOverlay(*m_chart);
    Bool(31, 1, false);
    DrawTile(*m_chart);
    ChartLayerCaches& caches = m_chart->GetLayerCaches();
    EXPECT_TRUE(caches.GetList(ChartLayer::MA));
    EXPECT_TRUE(caches.IsValid(ChartLayer::MA));
    EXPECT_EQ(AverageInkAt(kBars - 4), 0);
}

TEST_F(GLOverlaysTest, ScrollingReplaysTheListAndNewBarsRebuildIt) {
    AddMovingAverageOverlay(*m_chart);
    DrawTile(*m_chart);
    ChartLayerCaches& caches = m_chart->GetLayerCaches();
    const std::shared_ptr<GL::DisplayList> list = caches.GetList(ChartLayer::MA);
    ASSERT_TRUE(list);
    // Empty the list behind the drawer's back: a replay shows no older
    // segments, a rebuild brings them back.
    { const GL::ListCompileScope emptied(*list); }
    m_chart->SetScrollX(m_chart->GetScrollX() - 30);
    DrawTile(*m_chart);
    EXPECT_EQ(caches.GetList(ChartLayer::MA), list);
    EXPECT_GT(AverageInkAt(kBars - 1), 0) << "the newest segment is drawn every frame";
    EXPECT_EQ(AverageInkAt(kBars - 8), 0) << "scrolling must not rebuild the list";

    // A new bar: the list was built for fewer bars.
    m_bars.push_back({140.0, 141.1, 139.7, 140.8});
    SetBars(*m_chart, m_bars);
    DrawTile(*m_chart);
    EXPECT_GT(AverageInkAt(kBars - 8), 0);
    EXPECT_EQ(caches.GetList(ChartLayer::MA), list) << "the list is compiled again in place";
}

TEST_F(GLOverlaysTest, ChangedSettingsOrScaleKindRebuildTheList) {
    AddMovingAverageOverlay(*m_chart);
    DrawTile(*m_chart);
    const std::shared_ptr<GL::DisplayList> list = m_chart->GetLayerCaches().GetList(ChartLayer::MA);
    ASSERT_TRUE(list);
    { const GL::ListCompileScope emptied(*list); }
    // A 4-bar average (the close of the bar before, less 0.5), computed
    // anew as the preference page has it.
    Int(31, 12, 4);
    m_series->ResetIndicator(Id(), 31, kPane, kSlot, true);
    DrawTile(*m_chart);
    const int x = m_chart->TimeToX(m_chart->GetBarDate(kBars - 8));
    const int y = m_chart->PriceToY(m_bars[kBars - 9].close - 0.5);
    EXPECT_GT(CountOf(kAverageColor, RECT{x - 1, y - 1, x + 2, y + 2}), 0);

    { const GL::ListCompileScope emptied(*list); }
    m_chart->GetPreferences().BOOL_CHART_SCALE_LOG[m_chart->GetTimeFrameMode()] = true;
    DrawTile(*m_chart);
    const int logY = m_chart->PriceToY(m_bars[kBars - 9].close - 0.5);
    EXPECT_GT(CountOf(kAverageColor, RECT{x - 1, logY - 1, x + 2, logY + 2}), 0);
}

TEST_F(GLOverlaysTest, ChannelsKeepTheirOwnListsAndMAMaxNone) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MAC = true;
    Bool(34, 1, true);
    Bool(34, 2, false);
    m_series->IndicatorPen(Id(), 34, kPane, kSlot, false, 0, LOGPEN{PS_SOLID, {1, 1}, kAverageColor});
    DrawTile(*m_chart);
    ChartLayerCaches& caches = m_chart->GetLayerCaches();
    EXPECT_TRUE(caches.GetList(ChartLayer::MAC10x8));
    EXPECT_TRUE(caches.IsValid(ChartLayer::MAC10x8));
    EXPECT_FALSE(caches.GetList(ChartLayer::MAC3x3));
    EXPECT_FALSE(caches.GetList(ChartLayer::MA));
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    EXPECT_GT(CountOf(kAverageColor, price), 20);

    // MA_MAX under the averages' flag, in screen pixels.
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MAC = false;
    AddMovingAverageOverlay(*m_chart);
    Bool(31, 1, false);
    Bool(101, 0, true);
    m_series->IndicatorPen(Id(), 101, kPane, kSlot, false, 0, LOGPEN{PS_SOLID, {1, 1}, kLegendColor});
    DrawTile(*m_chart);
    EXPECT_GT(CountOf(kLegendColor, price), 20);
}

TEST_F(GLOverlaysTest, LegendShowsOnlyWhileTheMouseIsOverTheChart) {
    AddMovingAverageOverlay(*m_chart);
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_HUD = true;
    prefs.COLOR_CHART_SHOW_SPLITS = kLegendColor;
    DrawTile(*m_chart, -1, -1);
    // The layout of the tile, made by the draw.
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const RECT barLine{price.left, price.top, price.left + 120, price.top + 20};
    const RECT averageLine{price.left, price.top + 20, price.left + 120, price.top + 40};
    EXPECT_EQ(CountOf(kLegendColor, barLine), 0);
    const int averageInkAway = CountOf(kAverageColor, averageLine);
    DrawTile(*m_chart, price.left + 20, (price.top + price.bottom) / 2);
    EXPECT_GT(CountOf(kLegendColor, barLine), 0);
    // The moving-average line below it, in the average's colour.
    EXPECT_GT(CountOf(kAverageColor, averageLine), averageInkAway);
}

}  // namespace
}  // namespace render_test
