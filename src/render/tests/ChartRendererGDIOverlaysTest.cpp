#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/RecordingCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace {

using plat::RecordedCall;
using render_test::kPane;
using render_test::kSlot;

constexpr int kOverlayChartBars = 60;
constexpr COLORREF kFirstAverageColor = RGB(178, 34, 34);

class GdiOverlaysTest : public render_test::RendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenChart(kOverlayChartBars);
        ASSERT_TRUE(m_chart);
        m_series = m_chart->GetChartData();
        // Only the first average, a simple 3-bar average of the closes:
        // 0 on bars 0 and 1, 101.5 on bar 2 (its first value leaves bar 0
        // out), then close - 1 = 99 + bar.
        for (int k = 1; k <= 6; ++k) {
            SetBool(31, k, k == 1);
        }
        SetInt(31, 12, 3);
    }

    void SetBool(int overlay, int param, bool value) {
        m_series->IndicatorBool(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void SetInt(int overlay, int param, int value) {
        m_series->IndicatorInt(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void SetPen(int overlay, int param, COLORREF color) {
        m_series->IndicatorPen(Id(), overlay, kPane, kSlot, false, param, LOGPEN{PS_SOLID, {1, 1}, color});
    }
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }

    // Draws the whole tile and answers the renderer.
    std::unique_ptr<ChartRendererGDI> Draw(int mouseX = -1, int mouseY = -1) {
        auto renderer = MakeRenderer(m_canvas, *m_chart);
        m_canvas.Clear();
        renderer->Draw(true, mouseX, mouseY);
        m_plotTop = renderer->GetPlotRect().top;
        return renderer;
    }

    // The polylines drawn with a pen of the colour.
    std::vector<RecordedCall> PolylinesIn(COLORREF color) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::Polyline)) {
            if (call.state.pen.color == color) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The centre of bar i's slot, as the chart places it, and a price's row:
    // the distance below the top price in the chart's scale, from the top of
    // the plot rectangle (the price area less its margins) and the scroll.
    POINT ChartPoint(int bar, double price) {
        double top = 0.0;
        double scale = 0.0;
        m_chart->GetPriceTop(top);
        m_chart->GetPriceScale(scale);
        const double y = (top - price) * scale + m_plotTop + m_chart->GetScrollY();
        return POINT{m_chart->TimeToX(m_series->GetBarDate(bar)), static_cast<int>(y)};
    }

    int m_plotTop = 0;
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(GdiOverlaysTest, NoOverlayFlagDrawsNothingInTheLayer) {
    auto renderer = Draw();
    m_canvas.Clear();
    renderer->DrawOverlays(kOverlayChartBars - 1);
    EXPECT_TRUE(m_canvas.Calls().empty());
}

TEST_F(GdiOverlaysTest, MovingAverageRunsThroughTheChartsBarCentresAndPrices) {
    AddMovingAverageOverlay(*m_chart);
    Draw();
    const std::vector<RecordedCall> lines = PolylinesIn(kFirstAverageColor);
    ASSERT_EQ(lines.size(), 1U);
    const RecordedCall& line = lines[0];
    // From the newest bar back to bar 2; bars 0 and 1 have no average yet.
    ASSERT_EQ(line.points.size(), static_cast<std::size_t>(kOverlayChartBars - 2));
    for (int bar = kOverlayChartBars - 1; bar >= 2; --bar) {
        // The running sum leaves the averages a hair off whole numbers: the
        // line goes where the chart puts the indicator's own values.
        const double average = m_series->IndicatorValue(Id(), 95, kPane, kSlot, bar);
        EXPECT_NEAR(average, bar == 2 ? 101.5 : 99.0 + bar, 1e-9) << bar;
        const POINT expected = ChartPoint(bar, average);
        const POINT& drawn = line.points[static_cast<std::size_t>(kOverlayChartBars - 1 - bar)];
        EXPECT_EQ(drawn.x, expected.x) << bar;
        EXPECT_EQ(drawn.y, expected.y) << bar;
    }
    // A geometric pen of the average's style, width and colour, clipped to
    // the price area.
    EXPECT_EQ(line.state.pen.style, PS_GEOMETRIC | PS_SOLID);
    EXPECT_EQ(line.state.pen.width, 1);
    ASSERT_TRUE(line.state.clip);
    const RECT& clip = line.state.clip->Bounds();
    const RECT& area = m_chart->GetRect(kRegionPriceArea);
    EXPECT_EQ(std::vector<LONG>({clip.left, clip.top, clip.right, clip.bottom}),
              std::vector<LONG>({area.left, area.top, area.right, area.bottom}));
}

TEST_F(GdiOverlaysTest, OffsetShiftsTheAverageByWholeBarSpacings) {
    AddMovingAverageOverlay(*m_chart);
    Draw();
    const std::vector<POINT> plain = PolylinesIn(kFirstAverageColor).at(0).points;
    SetInt(31, 18, 3);
    Draw();
    const std::vector<POINT> shifted = PolylinesIn(kFirstAverageColor).at(0).points;
    const int spacing = m_chart->GetBarSpacingValue();
    ASSERT_EQ(shifted.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(shifted[i].x, plain[i].x + 3 * spacing);
        EXPECT_EQ(shifted[i].y, plain[i].y);
    }
}

TEST_F(GdiOverlaysTest, EachShownAverageIsItsOwnLineInOrder) {
    AddMovingAverageOverlay(*m_chart);
    SetBool(31, 2, true);
    SetBool(31, 5, true);
    SetPen(31, 1, RGB(1, 2, 3));
    SetPen(31, 4, RGB(4, 5, 6));
    Draw();
    std::vector<COLORREF> colors;
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::Polyline)) {
        colors.push_back(call.state.pen.color);
    }
    EXPECT_EQ(colors, (std::vector<COLORREF>{kFirstAverageColor, RGB(1, 2, 3), RGB(4, 5, 6)}));
}

TEST_F(GdiOverlaysTest, ChannelsFollowTheirOwnShowSettings) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MAC = true;
    SetBool(34, 1, false);
    SetBool(34, 2, false);
    SetPen(34, 0, RGB(10, 0, 0));
    SetPen(34, 1, RGB(20, 0, 0));
    SetPen(34, 2, RGB(30, 0, 0));
    SetPen(34, 3, RGB(40, 0, 0));
    Draw();
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Polyline).empty());
    SetBool(34, 2, true);
    Draw();
    std::vector<COLORREF> colors;
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::Polyline)) {
        colors.push_back(call.state.pen.color);
    }
    EXPECT_EQ(colors, (std::vector<COLORREF>{RGB(30, 0, 0), RGB(40, 0, 0)}));
}

TEST_F(GdiOverlaysTest, MAMaxNeedsItsOwnShowSetting) {
    AddMovingAverageOverlay(*m_chart);
    SetBool(31, 1, false);
    SetPen(101, 0, RGB(7, 7, 7));
    SetBool(101, 0, false);
    const auto maMaxSegments = [this] {
        std::vector<plat::RecordedLine> found;
        for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == RGB(7, 7, 7)) {
                found.push_back(line);
            }
        }
        return found;
    };
    Draw();
    EXPECT_TRUE(maMaxSegments().empty());
    SetBool(101, 0, true);
    Draw();
    const std::vector<plat::RecordedLine> segments = maMaxSegments();
    ASSERT_FALSE(segments.empty());
    const int spacing = m_chart->GetBarSpacingValue();
    for (const plat::RecordedLine& segment : segments) {
        EXPECT_EQ(segment.to.x - segment.from.x, spacing);
    }
    // The newest segment ends at the newest bar's slot centre.
    EXPECT_EQ(segments.front().to.x, ChartPoint(kOverlayChartBars - 1, 0).x);
}

TEST_F(GdiOverlaysTest, ReplayDrawsUpToTheReplayBar) {
    AddMovingAverageOverlay(*m_chart);
    Draw();
    const std::size_t all = PolylinesIn(kFirstAverageColor).at(0).points.size();
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(m_series->GetBarDate(40));
    Draw();
    EXPECT_EQ(PolylinesIn(kFirstAverageColor).at(0).points.size(), all - (kOverlayChartBars - 1 - 40));
}

}  // namespace
