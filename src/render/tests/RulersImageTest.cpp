#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

constexpr auto kDaily = static_cast<std::size_t>(CChart::kDailyMode);

// The chart drawn twice with the same geometry: on the recording canvas,
// whose calls tell where to look, and into an image, which is probed there.
class RulersImageTest : public RendererFixture {
protected:
    void DrawBoth(const CChart& chart, ImageCanvas& image) {
        MakeRenderer(m_canvas, chart)->Draw(true, -1, -1);
        MakeRenderer(image.Canvas(), chart)->Draw(true, -1, -1);
    }

    std::optional<RecordedCall> FillOf(COLORREF colour) const {
        for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
            if (call.color == colour) {
                return call;
            }
        }
        return std::nullopt;
    }
};

TEST_F(RulersImageTest, CandleBodiesAndTheLastPriceBox) {
    const auto chart = OpenChart(0);
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 28; ++day) {
        bars.push_back(OhlcBar(day, 110, 112, 108, 111));
    }
    bars.push_back(OhlcBar(28, 112, 131, 111, 128));  // rising
    bars.push_back(OhlcBar(29, 130, 131, 110, 113));  // falling
    FillBars(*chart, bars);
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_TIC_TYPE[kDaily] = 4;
    prefs.VAL_CHART_TIC_WIDTHS[kDaily] = 12;
    ImageCanvas image(kTile.right, kTile.bottom);
    DrawBoth(*chart, image);

    // The falling body is filled in the lower colour.
    const auto falling = FillOf(prefs.COLOR_CHART_TICK_LOWER);
    ASSERT_TRUE(falling.has_value());
    const RECT body = falling->rect;
    EXPECT_EQ(image.ColorAt((body.left + body.right) / 2 - 3, (body.top + body.bottom) / 2),
              prefs.COLOR_CHART_TICK_LOWER);

    // The rising one is an outline around the background.
    const auto outlines = m_canvas.CallsOf(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(outlines.size(), 1U);
    const RECT rising = outlines[0].rect;
    const int middleY = (rising.top + rising.bottom) / 2;
    EXPECT_EQ(image.ColorAt(rising.left, middleY), prefs.COLOR_CHART_TICK_HIGHER);
    EXPECT_EQ(image.ColorAt(rising.left + 3, middleY), prefs.COLOR_CHART_BACKGROUND);

    // The last price's box reaches the ruler's right edge.
    const auto box = FillOf(prefs.PEN_CHART_LAST_LINE.lopnColor);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(image.ColorAt(box->rect.right - 2, (box->rect.top + box->rect.bottom) / 2),
              prefs.PEN_CHART_LAST_LINE.lopnColor);
}

TEST_F(RulersImageTest, RulingLinesCrossThePriceArea) {
    const auto chart = OpenChart(30);
    auto& prefs = chart->GetPreferences();
    prefs.COLOR_CHART_GRID_LINES = RGB(40, 80, 120);
    ImageCanvas image(kTile.right, kTile.bottom);
    DrawBoth(*chart, image);

    const auto grid = LinesOfColour(m_canvas, prefs.COLOR_CHART_GRID_LINES);
    const auto rows = RowsOf(grid);
    const auto columns = ColumnsOf(grid);
    ASSERT_FALSE(rows.empty());
    ASSERT_FALSE(columns.empty());
    const RECT area = chart->GetRect(kRegionPriceArea);
    int x = area.left + 5;
    while (std::find(columns.begin(), columns.end(), x) != columns.end()) {
        ++x;
    }
    // The ruling row farthest from the last price's box (close 129).
    const int lastY = chart->PriceToY(129);
    const int row = *std::max_element(rows.begin(), rows.end(),
                                      [&](int a, int b) { return std::abs(a - lastY) < std::abs(b - lastY); });
    // A horizontal ruling row, away from the bars at the left.
    EXPECT_EQ(image.ColorAt(x, row), prefs.COLOR_CHART_GRID_LINES);
    // A vertical ruling column, between two horizontal rows.
    const int y = (rows[0] + rows[1]) / 2;
    EXPECT_EQ(image.ColorAt(columns[0], y), prefs.COLOR_CHART_GRID_LINES);
    // The ruler column keeps its background right of where the lines stop.
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    // The label's tick runs 4 pixels into the ruler on the same row; the
    // label ends short of the ruler's right edge.
    EXPECT_EQ(image.ColorAt(ruler.left + 4, row), prefs.COLOR_RULER_FG);
    EXPECT_EQ(image.ColorAt(ruler.right - 1, row), prefs.COLOR_RULER_BG);
}

}  // namespace
}  // namespace render_test
