// The overlays beyond the moving averages in the OpenGL view: what their
// lists hold, recorded through OpenGL's feedback mode (the window
// coordinates and colours of every primitive drawn, those replayed from
// lists included), plus pixel probes of the off-screen buffer.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/ChartLayerCaches.h"
#include "gl/DisplayList.h"
#include "render/OverlayGLLists.h"
#include "render/RibbonGeometry.h"
#include "render/tests/GLFeedback.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/PaneTestIndicator.h"

namespace render_test {
namespace {

constexpr int kBars = 40;

class GLOverlayFamiliesTest : public GLRendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenBars(RisingBars(kBars));
        m_series = m_chart->GetChartData();
        m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    }

    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }
    void Pen(int overlay, int param, COLORREF color) {
        m_series->IndicatorPen(Id(), overlay, kPane, kSlot, false, param, LOGPEN{PS_SOLID, {1, 1}, color});
    }
    void Int(int overlay, int param, int value) {
        m_series->IndicatorInt(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void Color(int overlay, int param, COLORREF color) {
        m_series->IndicatorArrowColor(Id(), overlay, kPane, kSlot, false, param, color);
    }

    // Draws the tile in feedback mode: nothing reaches the buffer, every
    // primitive is recorded.
    std::vector<FedPrimitive> Record() {
        return RecordFeedback([&] { DrawTile(*m_chart); });
    }

    static std::vector<FedPrimitive> Of(const std::vector<FedPrimitive>& all, GLint token, COLORREF color) {
        return FedOf(all, token, color);
    }

    int BarX(int bar) { return m_chart->TimeToX(m_chart->GetBarDate(bar)); }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(GLOverlayFamiliesTest, BandListIsReplayedAfterScrollAndZoomAndRebuiltAfterANewBar) {
    constexpr COLORREF kUpper = RGB(250, 10, 10);
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    Pen(29, 0, kUpper);
    Int(29, 0, 5);
    std::vector<FedPrimitive> lines = Of(Record(), GL_LINE_TOKEN, kUpper);
    ASSERT_GT(lines.size(), 10U);
    ChartLayerCaches& caches = m_chart->GetLayerCaches();
    const std::shared_ptr<GL::DisplayList> list = caches.GetList(ChartLayer::BB);
    ASSERT_TRUE(list);
    // The newest segment ends at the last bar's slot centre.
    const auto endsAt = [](const std::vector<FedPrimitive>& found, int x) {
        return std::any_of(found.begin(), found.end(), [x](const FedPrimitive& p) {
            return std::abs(p.points[0].x - x) <= 1 || std::abs(p.points[1].x - x) <= 1;
        });
    };
    EXPECT_TRUE(endsAt(lines, BarX(kBars - 1)));
    EXPECT_TRUE(endsAt(lines, BarX(kBars - 8)));

    // Emptied behind the drawer's back: scroll and zoom replay it, so the
    // older segments stay away; a new bar compiles it again in place.
    { const GL::ListCompileScope emptied(*list); }
    m_chart->SetScrollX(m_chart->GetScrollX() - 20);
    m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[m_chart->GetTimeFrameMode()] = 6;
    lines = Of(Record(), GL_LINE_TOKEN, kUpper);
    EXPECT_EQ(lines.size(), 1U) << "only the newest segment";
    EXPECT_EQ(caches.GetList(ChartLayer::BB), list);

    std::vector<Ohlc> bars = RisingBars(kBars + 1);
    SetBars(*m_chart, bars);
    lines = Of(Record(), GL_LINE_TOKEN, kUpper);
    EXPECT_GT(lines.size(), 10U);
    EXPECT_TRUE(endsAt(lines, BarX(kBars - 8)));
    EXPECT_EQ(caches.GetList(ChartLayer::BB), list);
}

TEST_F(GLOverlayFamiliesTest, ParabolicStopAndRedGreenStopMarksKeepListsApart) {
    constexpr COLORREF kSar = RGB(20, 200, 20);
    constexpr COLORREF kStops = RGB(20, 20, 220);
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_PSAR = true;
    prefs.BOOL_OVERLAY_SHOW_RLGL = true;
    Int(32, 0, 3);
    Color(32, 0, kSar);
    Int(38, 4, 4);
    Int(38, 1, 1);
    Color(38, 0, kStops);
    m_series->IndicatorBool(Id(), 38, kPane, kSlot, false, 1, true);
    std::vector<FedPrimitive> all = Record();
    const std::size_t sars = Of(all, GL_POLYGON_TOKEN, kSar).size();
    const std::size_t stops = Of(all, GL_POLYGON_TOKEN, kStops).size();
    EXPECT_GT(sars, 10U);
    EXPECT_GT(stops, 10U);
    const std::shared_ptr<GL::DisplayList> sarList = m_chart->GetLayerCaches().GetList(ChartLayer::PSAR);
    ASSERT_TRUE(sarList);
    EXPECT_NE(render::StopMarkListSlot(m_chart).list, sarList);
    // Drawn again, each replays its own marks: nothing swaps colours.
    all = Record();
    EXPECT_EQ(Of(all, GL_POLYGON_TOKEN, kSar).size(), sars);
    EXPECT_EQ(Of(all, GL_POLYGON_TOKEN, kStops).size(), stops);
    // The OpenGL marks start at the last drawn bar, 3 pixels right of its
    // slot centre.
    const std::vector<FedPrimitive> sar = Of(all, GL_POLYGON_TOKEN, kSar);
    const int lastCentre = BarX(kBars - 1) + 3;
    EXPECT_TRUE(std::any_of(sar.begin(), sar.end(), [&](const FedPrimitive& p) {
        int left = p.points[0].x;
        int right = p.points[0].x;
        for (const POINT& q : p.points) {
            left = std::min<int>(left, q.x);
            right = std::max<int>(right, q.x);
        }
        return left <= lastCentre && lastCentre <= right;
    }));
}

TEST_F(GLOverlayFamiliesTest, ZigZagAndPivotsShowInPixels) {
    constexpr COLORREF kZigZag = RGB(240, 240, 10);
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_ZZ = true;
    Pen(35, 0, kZigZag);
    m_series->IndicatorBool(Id(), 35, kPane, kSlot, false, 5, true);
    DrawTile(*m_chart);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    EXPECT_GT(CountOf(kZigZag, price), 10) << "the stop line at least";
    EXPECT_TRUE(m_chart->GetLayerCaches().GetList(ChartLayer::ZZ));
}

// The bitmap texts of the stop line and the pivot lines stand on their
// label boxes' top rows, above their lines.
TEST_F(GLOverlayFamiliesTest, ZigZagStopPriceStandsAboveItsLine) {
    constexpr COLORREF kZigZag = RGB(240, 240, 10);
    constexpr COLORREF kLabel = RGB(10, 240, 240);
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
    Pen(35, 0, kZigZag);
    Color(35, 0, kLabel);
    m_series->IndicatorBool(Id(), 35, kPane, kSlot, false, 5, true);
    // Room for the label right of the last bar.
    DrawTile(*m_chart);
    m_chart->SetScrollX(m_chart->GetScrollX() - 8 * m_chart->GetBarSpacingValue());
    DrawTile(*m_chart);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    int y = -1;
    for (int row = price.top; row < price.bottom && y < 0; ++row) {
        if (m_context.Pixel(price.right - 4, row) == kZigZag) {
            y = row;
        }
    }
    ASSERT_GT(y, price.top + 30);
    EXPECT_GT(CountOf(kLabel, RECT{price.right - 150, y - 30, price.right, y}), 0);
    EXPECT_EQ(CountOf(kLabel, RECT{price.right - 150, y + 2, price.right, y + 30}), 0);
}

TEST_F(GLOverlayFamiliesTest, PivotLabelsStandAboveTheirLines) {
    constexpr COLORREF kPivot = RGB(250, 120, 10);
    constexpr double kLevel = 134.0;
    ScopedPaneIndicator pivots(33);
    pivots.indicator->bools[7] = true;  // the pivot point
    pivots.indicator->pens[2] = PaneTestIndicator::Solid(kPivot);
    pivots.indicator->values[74] = std::vector<double>(kBars, kLevel);  // weekly
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    DrawTile(*m_chart);
    m_chart->SetScrollX(m_chart->GetScrollX() - 8 * m_chart->GetBarSpacingValue());
    DrawTile(*m_chart);
    const RECT price = m_chart->GetRect(kRegionPriceArea);
    const int y = m_chart->PriceToY(kLevel);
    ASSERT_GT(y, price.top + 30);
    ASSERT_LT(y, price.bottom - 30);
    EXPECT_GT(CountOf(kPivot, RECT{price.right - 150, y - 30, price.right - 4, y - 1}), 0);
    EXPECT_EQ(CountOf(kPivot, RECT{price.right - 150, y + 2, price.right - 4, y + 30}), 0);
}

TEST_F(GLOverlayFamiliesTest, RibbonOverlayDrawsItsGradedLines) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RIBBON = true;
    Pen(41, 0, RGB(255, 0, 0));
    Pen(41, 1, RGB(0, 0, 255));
    const std::vector<FedPrimitive> all = Record();
    EXPECT_GT(Of(all, GL_LINE_TOKEN, RGB(255, 0, 0)).size(), 5U);
    // The next line's blend: the slowest lines start later than 40 bars.
    EXPECT_GT(Of(all, GL_LINE_TOKEN, render::RibbonLineColor(1, RGB(255, 0, 0), RGB(0, 0, 255))).size(), 5U);
    // The older segments come from the overlay's own list, not the pane's.
    const render::SideListSlot& slot = render::RibbonOverlayListSlot(m_chart);
    EXPECT_TRUE(slot.list);
    EXPECT_TRUE(slot.valid);
    EXPECT_FALSE(m_chart->GetLayerCaches().GetList(ChartLayer::RBN));
    // Each segment ends two fifths of a spacing left of its bar's slot end:
    // the newest one pixel right of the last bar's centre.
    ASSERT_EQ(m_chart->GetBarSpacingValue(), 10);
    const double newestEnd = BarX(kBars - 1) + 1.0;
    const std::vector<FedPrimitive> fast = Of(all, GL_LINE_TOKEN, RGB(255, 0, 0));
    EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [&](const FedPrimitive& p) {
        return std::abs(p.points[1].x - newestEnd) < 0.5 &&
               std::abs(p.points[0].x - (newestEnd - 10.0)) < 0.5;
    }));
}

TEST_F(GLOverlayFamiliesTest, AtrStopIsNeverDrawn) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO = true;
    Color(42, 0, RGB(9, 99, 199));
    Int(42, 2, 3);
    const std::vector<FedPrimitive> all = Record();
    EXPECT_TRUE(Of(all, GL_POLYGON_TOKEN, RGB(9, 99, 199)).empty());
}

}  // namespace
}  // namespace render_test
