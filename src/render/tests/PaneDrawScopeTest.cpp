// The scope every pane drawer opens with: inside it the canvas is clipped to
// the pane with the first of the indicator's pens selected; at its end the
// canvas's pen and clip are what they were, and without a chart nothing is
// selected.

#include <gtest/gtest.h>

#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "platform/RecordingCanvas.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGdiDrawing.h"
#include "render/tests/PaneTestIndicator.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

constexpr int kRsiType = 16;
constexpr COLORREF kFirstPenColor = RGB(200, 0, 0);
constexpr COLORREF kSecondPenColor = RGB(0, 0, 200);
constexpr RECT kPaneRect{10, 100, 300, 201};
constexpr RECT kOuterClip{0, 0, 50, 50};

class PaneDrawScopeTest : public RendererFixture {
protected:
    void SetUp() override {
        m_rsi.indicator->pens[0] = PaneTestIndicator::Solid(kFirstPenColor);
        m_rsi.indicator->pens[1] = LOGPEN{PS_DASH, {3, 3}, kSecondPenColor};
        m_rsi.indicator->ints[0] = 14;
        m_chart = OpenChart(30);
        ASSERT_TRUE(m_chart);
        while (m_chart->GetPaneCount() > 0) {
            m_chart->RemovePane(0);
        }
        ASSERT_EQ(AddIndicatorPane(*m_chart, kRsiType), 0);
        // What the layer before left on the canvas.
        m_canvas.SelectPen(plat::CreatePen(PS_DOT, 1, RGB(1, 2, 3)));
        const plat::GdiRegion clip(kOuterClip);
        m_canvas.SelectClipRgn(&clip);
    }

    PaneIndicator& Entry() { return *m_chart->GetPane(0)->GetIndicator(0); }

    ScopedPaneIndicator m_rsi{kRsiType};
    std::shared_ptr<CChart> m_chart;
};

TEST_F(PaneDrawScopeTest, GivesThePanesDataPensAndClipAndPutsTheCanvasBack) {
    const plat::GdiState before = m_canvas.State();
    {
        const render::PaneDrawScope pane(m_canvas, m_chart.get(), Entry(), kRsiType, kPaneRect, {0, 1});
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane.Data().Int(0), 14);
        EXPECT_EQ(pane.PenSetting(1).lopnStyle, static_cast<UINT>(PS_DASH));
        EXPECT_EQ(pane.Pen(0), render::GeometricLinePen(PaneTestIndicator::Solid(kFirstPenColor)));
        EXPECT_EQ(pane.Pen(1), render::GeometricLinePen(LOGPEN{PS_DASH, {3, 3}, kSecondPenColor}));
        EXPECT_EQ(m_canvas.State().pen, pane.Pen(0));
        EXPECT_EQ(m_canvas.State().clip, plat::GdiRegion(kPaneRect));
        // What a drawer changes goes with the scope.
        m_canvas.SelectPen(pane.Pen(1));
        m_canvas.SetBkMode(TRANSPARENT);
    }
    EXPECT_EQ(m_canvas.State().pen, before.pen);
    EXPECT_EQ(m_canvas.State().clip, before.clip);
    EXPECT_EQ(m_canvas.State().bkMode, before.bkMode);
}

TEST_F(PaneDrawScopeTest, TheOpenGLDrawersGetTheSameDataAndPenSettingsWithoutACanvas) {
    const render::PaneDrawScope pane(m_chart.get(), Entry(), kRsiType, {1, 0});
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane.Data().Int(0), 14);
    EXPECT_EQ(pane.PenSetting(0).lopnColor, kSecondPenColor);
    EXPECT_EQ(pane.PenSetting(1).lopnColor, kFirstPenColor);
    EXPECT_EQ(pane.Series().GetBarCount(), 30);
}

TEST_F(PaneDrawScopeTest, WithoutAChartNothingIsSelected) {
    const plat::GdiState before = m_canvas.State();
    {
        const render::PaneDrawScope pane(m_canvas, nullptr, Entry(), kRsiType, kPaneRect, {0, 1});
        EXPECT_FALSE(pane);
        EXPECT_EQ(m_canvas.State().pen, before.pen);
        EXPECT_EQ(m_canvas.State().clip, before.clip);
    }
}

}  // namespace
}  // namespace render_test
