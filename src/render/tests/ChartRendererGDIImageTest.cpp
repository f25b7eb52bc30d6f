#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

class ChartRendererGDIImageTest : public RendererFixture {};

TEST_F(ChartRendererGDIImageTest, PriceAreaIsFilledWithTheBackground) {
    const auto chart = OpenChart(50);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(10, 20, 30);
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    // The layers draw over it, but most of the price area stays background.
    const RECT price = chart->GetRect(kRegionPriceArea);
    int background = 0;
    int all = 0;
    for (int y = price.top; y < price.bottom; y += 3) {
        for (int x = price.left; x < price.right; x += 3) {
            background += image.ColorAt(x, y) == RGB(10, 20, 30) ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(background * 2, all);
}

TEST_F(ChartRendererGDIImageTest, EmptyChartFillsTheNoticeArea) {
    const auto chart = OpenChart(0);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(10, 20, 30);
    ImageCanvas image(kTile.right, kTile.bottom + 10, RGB(255, 255, 255));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    const RECT price = chart->GetRect(kRegionPriceArea);
    const RECT& axis = chart->GetRect(kRegionTimeAxis);
    EXPECT_EQ(image.ColorAt(price.left, price.top), RGB(10, 20, 30));
    // The corner box below the ruler is drawn over it afterwards.
    const RECT& corner = chart->GetRect(kRegionCorner);
    EXPECT_EQ(image.ColorAt(corner.left - 1, axis.bottom - 1), RGB(10, 20, 30));
    EXPECT_EQ(image.ColorAt(kTile.right - 1, axis.bottom - 1), chart->GetPreferences().COLOR_RULER_BG);
    // The bottom edge is outside the fill.
    EXPECT_EQ(image.ColorAt(price.left, axis.bottom), RGB(255, 255, 255));
}

TEST_F(ChartRendererGDIImageTest, NoticeTextIsDrawnInTheInverseColour) {
    const auto chart = OpenChart(0);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(0, 0, 0);
    ImageCanvas image(kTile.right, kTile.bottom, RGB(0, 0, 0));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    const RECT price = chart->GetRect(kRegionPriceArea);
    const RECT area{price.left, price.top, chart->GetRect(kRegionPriceRuler).right,
                    chart->GetRect(kRegionTimeAxis).bottom};
    const int middle = area.top + (area.bottom - area.top) / 2;
    // Light pixels of the first line end just above the middle, those of the
    // second start just below it; nothing is drawn far from the middle.
    const auto whiteRows = [&](int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // Text is antialiased: count the light pixels.
                count += GetRValue(image.ColorAt(x, y)) > 128 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(whiteRows(middle - 20, middle), 0);
    EXPECT_GT(whiteRows(middle + 1, middle + 21), 0);
    EXPECT_EQ(whiteRows(area.top, middle - 40), 0);
    EXPECT_EQ(whiteRows(middle + 41, area.bottom), 0);
}

TEST_F(ChartRendererGDIImageTest, ThresholdLineLeavesRoomForItsLabel) {
    const auto chart = OpenChart(10);
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    const auto renderer = MakeRenderer(image.Canvas(), *chart);
    const int saved = image.Canvas().SaveDC();
    image.Canvas().SelectFont(chart->GetPreferences().FONT_RULER_FG);
    const SIZE size = image.Canvas().GetTextExtent(" 80");
    image.Canvas().RestoreDC(saved);
    const int textX = 400 - size.cx - 4;

    renderer->DrawThresholdLine(10, 400, 120, "80", LOGPEN{PS_SOLID, POINT{1, 0}, RGB(200, 0, 0)});
    EXPECT_EQ(image.ColorAt(10, 120), RGB(200, 0, 0));
    EXPECT_EQ(image.ColorAt(textX - 1, 120), RGB(200, 0, 0));
    // The line stops where the label's leading blank begins and resumes
    // after the label; its last pixel is left out.
    EXPECT_EQ(image.ColorAt(textX + 1, 120), RGB(255, 255, 255));
    EXPECT_EQ(image.ColorAt(textX + size.cx, 120), RGB(200, 0, 0));
    EXPECT_EQ(image.ColorAt(399, 120), RGB(200, 0, 0));
    EXPECT_EQ(image.ColorAt(400, 120), RGB(255, 255, 255));
}

}  // namespace
}  // namespace render_test
