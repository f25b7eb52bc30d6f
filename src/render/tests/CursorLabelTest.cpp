/*
 * Tests the cursor date label. The free helpers format the date text, find the right-margin x and
 * size the label box. The GDI renderer's DrawCursorDateLabel is then run on a recording canvas
 * under each VAL_CHART_SHOW_CURSOR_LINE value. The chart is drawn once with Draw so its regions
 * are laid out before x and y are taken from the price area. Each case clears the canvas, then
 * counts fills on the time strip in the cursor pen's colour and lines running from the mouse down
 * to the strip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/CursorDateText.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

TEST(CursorDateTextTest, DailyAndIntradayTexts) {
    EXPECT_EQ(render::CursorDateText(plat::OleDate(2024, 3, 5), false), "Mar 05 '24");
    const std::string intraday = render::CursorDateText(plat::OleDate(2024, 3, 5, 14, 30, 0), true);
    EXPECT_EQ(intraday.substr(0, 6), "14:30\n");
    EXPECT_GT(intraday.size(), 6U);
    plat::OleDate invalid;
    invalid.SetStatus(plat::OleStatus::Invalid);
    // An invalid date gives an empty text, even for intraday.
    EXPECT_EQ(render::CursorDateText(invalid, true), "");
    EXPECT_EQ(render::RightMarginX(10, 500, 20.0), 410);
    // With a NaN the result is 10 + 500 = 510; with 20.0 it is 100 less, 410.
    EXPECT_EQ(render::RightMarginX(10, 500, std::nan("")), 510);
    // The box spans 24 pixels either side of x = 100.
    const RECT box = render::CursorLabelBox(100, 41, 300, 320);
    EXPECT_EQ(box.left, 100 - 20 - 4);
    EXPECT_EQ(box.right, 100 + 20 + 4);
}

class CursorLabelLayerTest : public RendererFixture {};

TEST_F(CursorLabelLayerTest, LabelFollowsTheCursorSetting) {
    const auto chart = OpenChart(30);
    auto& prefs = chart->GetPreferences();
    prefs.PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, {1, 1}, RGB(200, 100, 0)};
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    const RECT price = chart->GetRect(kRegionPriceArea);
    const int x = price.left + (price.right - price.left) / 2;
    const int y = price.top + 20;
    const RECT strip = chart->GetRect(kRegionTimeAxis);
    const auto labelFills = [&] {
        int count = 0;
        for (const auto& fill : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
            count += fill.color == RGB(200, 100, 0) && fill.rect.top == strip.top ? 1 : 0;
        }
        return count;
    };
    const auto cursorLines = [&] {
        int count = 0;
        for (const auto& line : m_canvas.LinesDrawn()) {
            count += line.from.x == x && line.from.y == y && line.to.y == strip.top ? 1 : 0;
        }
        return count;
    };

    // Setting 0 draws no label box.
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 0;
    m_canvas.Clear();
    renderer->DrawCursorDateLabel(x, y);
    EXPECT_EQ(labelFills(), 0);
    // The scroll buttons are always there.
    EXPECT_EQ(m_canvas.CallsOf(RecordedCall::Kind::BitBlt).size(), 2U);

    // Setting 2 draws the box without the line; setting 1 below draws both.
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 2;
    m_canvas.Clear();
    renderer->DrawCursorDateLabel(x, y);
    EXPECT_EQ(labelFills(), 1);
    EXPECT_EQ(cursorLines(), 0);

    prefs.VAL_CHART_SHOW_CURSOR_LINE = 1;
    m_canvas.Clear();
    renderer->DrawCursorDateLabel(x, y);
    EXPECT_EQ(labelFills(), 1);
    EXPECT_EQ(cursorLines(), 1);
    const auto texts = m_canvas.TextsDrawn();
    ASSERT_FALSE(texts.empty());
    // The last text drawn is the date of the bar under x.
    EXPECT_EQ(texts.back(), render::CursorDateText(chart->XToBar(x), false));

    // Over the price ruler: no label.
    m_canvas.Clear();
    // Three pixels into the price ruler lies outside the price area.
    renderer->DrawCursorDateLabel(chart->GetRect(kRegionPriceRuler).left + 3, y);
    EXPECT_EQ(labelFills(), 0);
}

}  // namespace
}  // namespace render_test
