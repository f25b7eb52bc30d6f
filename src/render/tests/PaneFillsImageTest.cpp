#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/PaneTestIndicator.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

constexpr int kBars = 60;
constexpr int kLast = kBars - 1;

// A grey of the luminance (0 to 240), found by the shell's own measure.
COLORREF GreyOfLuminance(WORD wanted) {
    for (int g = 0; g < 256; ++g) {
        WORD hue = 0;
        WORD luminance = 0;
        WORD saturation = 0;
        const COLORREF grey = RGB(g, g, g);
        plat::ColorRGBToHLS(grey, &hue, &luminance, &saturation);
        if (luminance == wanted) {
            return grey;
        }
    }
    ADD_FAILURE() << "no grey of luminance " << wanted;
    return kBlack;
}

WORD LuminanceOf(COLORREF color) {
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    plat::ColorRGBToHLS(color, &hue, &luminance, &saturation);
    return luminance;
}

class PaneFillsImageTest : public RendererFixture {
protected:
    std::shared_ptr<CChart> Chart(int type) {
        std::shared_ptr<CChart> chart = OpenChart(kBars);
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        AddIndicatorPane(*chart, type);
        chart->SetBarSpacing(10);
        // The last bar 50 pixels left of the plot's right edge.
        chart->SetScrollX(-50);
        return chart;
    }

    static PaneIndicator& Entry(CChart& chart) { return *chart.GetPane(0)->GetIndicator(0); }
    static RECT Rows(const CChart& chart, int top, int bottom) {
        const IndicatorPane::Rect& r = chart.GetPane(0)->GetRect();
        return RECT{r.left, top, r.right, bottom};
    }
    static int X(const CChart& chart, int bar) {
        return chart.GetRect(kRegionPriceArea).right - 50 - (kLast - bar) * chart.GetBarSpacingValue();
    }
};

// The W-CCI area of the last bar: filled in the up colour, its right edge
// in the shade colour, lighter below luminance 100 and darker from it.
TEST_F(PaneFillsImageTest, WcciShadesAroundLuminanceOneHundred) {
    for (const WORD luminance : {WORD{99}, WORD{100}}) {
        const COLORREF up = GreyOfLuminance(luminance);
        ScopedPaneIndicator cci(2);
        cci.indicator->pens[0] = PaneTestIndicator::Solid(RGB(255, 0, 0));
        cci.indicator->colors[0] = up;
        std::vector<double> values(kBars, 0.0);
        values[kLast] = 200.0;
        values[kLast - 1] = 200.0;
        cci.indicator->values[2] = values;
        const auto chart = Chart(2);
        ImageCanvas image(800, 600, kBlack);
        const auto renderer = MakeRenderer(image.Canvas(), *chart);
        renderer->DrawCCI(kLast, Entry(*chart), Rows(*chart, 100, 401));
        // y(200) = 100 x 300 / 600 + 101 = 151, the zero line 251.
        const int x = X(*chart, kLast);
        const COLORREF shade = plat::ShadeColor(up);
        EXPECT_EQ(image.ColorAt(x - 5, 200), up) << luminance;
        EXPECT_EQ(image.ColorAt(x, 200), shade) << luminance;
        if (luminance < 100) {
            EXPECT_GT(LuminanceOf(shade), luminance);
        } else {
            EXPECT_LT(LuminanceOf(shade), luminance);
        }
    }
}

// Long and short positions as a histogram: the short side below the zero
// line in the group colour darkened by the shade percent.
TEST_F(PaneFillsImageTest, CotShortSideIsDarkened) {
    ScopedPaneIndicator cot(28);
    cot.indicator->ints[0] = 2;
    cot.indicator->ints[2] = 50;
    cot.indicator->bools[0] = true;
    cot.indicator->pens[0] = PaneTestIndicator::Solid(RGB(255, 0, 0));
    cot.indicator->pens[1] = LOGPEN{PS_NULL, {1, 1}, RGB(0, 0, 255)};
    cot.indicator->pens[2] = LOGPEN{PS_NULL, {1, 1}, RGB(0, 255, 0)};
    cot.indicator->pens[3] = LOGPEN{PS_NULL, {1, 1}, RGB(255, 255, 0)};
    const auto chart = Chart(28);
    chart->SetScrollX(0);
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), true);
    for (const int date : {20090106, 20090113, 20090120, 20090127}) {
        DataRecCOT report;
        report.date = date;
        report.futures.commercialLong = 300;
        report.futures.commercialShort = 300;
        set->AddCotRecord(report);
    }
    ImageCanvas image(800, 600, kBlack);
    const auto renderer = MakeRenderer(image.Canvas(), *chart);
    renderer->DrawCOT(kLast, Entry(*chart), Rows(*chart, 100, 404));
    // One shown group: its slot [x - 5 x 10 + 1, x - 1] of the report drawn
    // on Friday 23 January (bar 14); N = 300, the zero line at 251.
    const int x = chart->TimeToX(chart->GetChartData()->GetFirstDate()) + 14 * 10;
    EXPECT_EQ(image.ColorAt(x - 25, 200), RGB(255, 0, 0));
    EXPECT_EQ(image.ColorAt(x - 25, 300), RGB(127, 0, 0));
}

// The seasonal fill is solid in the fill pen's colour even when that pen is
// dashed; only a null pen leaves it out.
TEST_F(PaneFillsImageTest, SeasonalFillIsSolidUnlessThePenIsNull) {
    for (const int style : {PS_DASH, PS_NULL}) {
        ScopedPaneIndicator seasonal(26);
        seasonal.indicator->bools[0] = true;  // curve 1
        seasonal.indicator->bools[2] = true;  // its fill
        seasonal.indicator->pens[0] = PaneTestIndicator::Solid(RGB(255, 255, 255));
        seasonal.indicator->pens[2] = LOGPEN{static_cast<UINT>(style), {1, 1}, RGB(0, 128, 255)};
        seasonal.indicator->values[26] = std::vector<double>(kBars + 40, 0.2);
        const auto chart = Chart(26);
        ImageCanvas image(800, 600, kBlack);
        const auto renderer = MakeRenderer(image.Canvas(), *chart);
        renderer->DrawSEAS(kLast, Entry(*chart), Rows(*chart, 100, 401));
        const COLORREF below = image.ColorAt(X(*chart, 30), 350);
        EXPECT_EQ(below, style == PS_NULL ? kBlack : RGB(0, 128, 255)) << style;
    }
}

}  // namespace
}  // namespace render_test
