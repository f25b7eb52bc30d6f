#include <gtest/gtest.h>

#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using document_test::TradingDay;

constexpr auto kDaily = static_cast<std::size_t>(CChart::kDailyMode);

// The whole chart drawn into an image; the places to probe come from the
// chart's own layout and scales, which the draw left as it used them.
class RulersImageTest : public RendererFixture {
protected:
    void Draw(const CChart& chart, ImageCanvas& image) {
        MakeRenderer(image.Canvas(), chart)->Draw(true, -1, -1);
    }
};

TEST_F(RulersImageTest, CandleBodiesAndTheLastPriceBox) {
    const auto chart = OpenChart(0);
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 28; ++day) {
        bars.push_back(OhlcBar(day, 110, 112, 108, 110));
    }
    bars.push_back(OhlcBar(28, 112, 131, 111, 128));  // rising
    bars.push_back(OhlcBar(29, 130, 131, 110, 113));  // falling
    FillBars(*chart, bars);
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_TIC_TYPE[kDaily] = 4;
    prefs.VAL_CHART_TIC_WIDTHS[kDaily] = 12;
    ImageCanvas image(kTile.right, kTile.bottom);
    Draw(*chart, image);

    // Bodies span 5 pixels either side of the bar's centre.
    const int falling = chart->TimeToX(TradingDay(29));
    EXPECT_EQ(image.ColorAt(falling - 2, chart->PriceToY(121)), prefs.COLOR_CHART_TICK_LOWER);
    EXPECT_EQ(image.ColorAt(falling + 3, chart->PriceToY(115)), prefs.COLOR_CHART_TICK_LOWER);
    // The rising one is an outline around the background.
    const int rising = chart->TimeToX(TradingDay(28));
    EXPECT_EQ(image.ColorAt(rising - 5, chart->PriceToY(120)), prefs.COLOR_CHART_TICK_HIGHER);
    EXPECT_EQ(image.ColorAt(rising - 2, chart->PriceToY(120)), prefs.COLOR_CHART_BACKGROUND);

    // The last price's box reaches the ruler's right edge.
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    EXPECT_EQ(image.ColorAt(ruler.right - 2, chart->PriceToY(113)), prefs.PEN_CHART_LAST_LINE.lopnColor);
}

TEST_F(RulersImageTest, RulingLinesCrossThePriceArea) {
    const auto chart = OpenChart(30);  // closes 100 to 129
    auto& prefs = chart->GetPreferences();
    prefs.COLOR_CHART_GRID_LINES = RGB(40, 80, 120);
    prefs.BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    prefs.VAL_CHART_VERT_RULING[kDaily] = 10.0;
    ImageCanvas image(kTile.right, kTile.bottom);
    Draw(*chart, image);

    const RECT area = chart->GetRect(kRegionPriceArea);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    // A horizontal line at 110 across the empty left part of the area.
    const int row = chart->PriceToY(110);
    EXPECT_EQ(image.ColorAt(area.left + 5, row), prefs.COLOR_CHART_GRID_LINES);
    EXPECT_EQ(image.ColorAt(area.left + 5, row + 3), prefs.COLOR_CHART_BACKGROUND);
    // A vertical line at 2 February (bar 20), above that bar's high.
    const int column = chart->TimeToX(TradingDay(20));
    EXPECT_EQ(image.ColorAt(column, chart->PriceToY(125)), prefs.COLOR_CHART_GRID_LINES);
    EXPECT_EQ(image.ColorAt(column + 2, chart->PriceToY(125)), prefs.COLOR_CHART_BACKGROUND);
    // The label's tick runs 4 pixels into the ruler on the same row; the
    // label ends short of the ruler's right edge.
    EXPECT_EQ(image.ColorAt(ruler.left + 4, row), prefs.COLOR_RULER_FG);
    EXPECT_EQ(image.ColorAt(ruler.right - 1, row), prefs.COLOR_RULER_BG);
}

}  // namespace
}  // namespace render_test
